#pragma once

#include <atomic>
#include <memory>

#include "framework/editor/IEditorBase.h"
#include "framework/editor/PluginEditor.h"
#include "framework/vst3/Vst3Abi.h"

class IProcessorBase;

// The plug-in's editor as a VST 3 view, of a fixed size, in the host's
// window: an X11 window id on Linux, where the host's run loop drives it (a
// timer, and the editor's X connection as a file descriptor), an HWND on
// Windows. The view holds a reference to its controller, whose model the
// editor shows. UI thread only.
class Vst3View final : public vst3::PlugView,
                       public vst3::ITimerHandler,
                       public vst3::IEventHandler {
 public:
  Vst3View(vst3::IEditController* controller, IProcessorBase& model, PluginEditorMaker makeEditor);

  // FUnknown
  vst3::tresult VST3_CALL queryInterface(const char* iid, void** obj) override;
  vst3::uint32 VST3_CALL addRef() override;
  vst3::uint32 VST3_CALL release() override;

  // PlugView
  vst3::tresult VST3_CALL isPlatformTypeSupported(const char* type) override;
  vst3::tresult VST3_CALL attached(void* parent, const char* type) override;
  vst3::tresult VST3_CALL removed() override;
  vst3::tresult VST3_CALL onWheel(float) override { return vst3::kResultFalse; }
  vst3::tresult VST3_CALL onKeyDown(vst3::char16, vst3::int16, vst3::int16) override {
    return vst3::kResultFalse;
  }
  vst3::tresult VST3_CALL onKeyUp(vst3::char16, vst3::int16, vst3::int16) override {
    return vst3::kResultFalse;
  }
  vst3::tresult VST3_CALL getSize(vst3::ViewRect* size) override;
  vst3::tresult VST3_CALL onSize(vst3::ViewRect* newSize) override;
  vst3::tresult VST3_CALL onFocus(vst3::TBool) override { return vst3::kResultOk; }
  vst3::tresult VST3_CALL setFrame(vst3::ViewFrame* frame) override;
  vst3::tresult VST3_CALL canResize() override { return vst3::kResultFalse; }
  vst3::tresult VST3_CALL checkSizeConstraint(vst3::ViewRect* rect) override;

  // ITimerHandler, IEventHandler: the host's run loop.
  void VST3_CALL onTimer() override;
  void VST3_CALL onFDIsSet(int fd) override;

 private:
  // Repaints come at the editor's frame rate or faster.
  static constexpr vst3::uint64 kTimerMs = 16;

  // Deleted by the last release().
  ~Vst3View();
  // On Linux, hands the editor to the frame's run loop, or leaves it on its
  // own timer thread when the host lends none.
  void JoinRunLoop();
  void LeaveRunLoop();
  void Close();

  std::atomic<vst3::uint32> refs_{1};
  vst3::IEditController* controller_;
  IProcessorBase& model_;
  PluginEditorMaker makeEditor_;
  std::unique_ptr<IEditorBase> editor_;
  vst3::ViewFrame* frame_ = nullptr;
  vst3::IRunLoop* runLoop_ = nullptr;
  bool timerRegistered_ = false;
  bool fdRegistered_ = false;
};
