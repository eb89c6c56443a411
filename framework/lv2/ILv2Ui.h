#pragma once
// The LV2 UI binding: the plug-in's parameters without its processing (its
// model), whose editor opens in the host's parent window. The UI never
// touches the plug-in instance: what the user changes goes out through the
// host's write function as control port values, and the host's port events
// set the parameters here so that the controls follow.

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/core/IProcessorBase.h"
#include "framework/editor/PluginEditor.h"
#include "framework/lv2/Lv2Ports.h"

// The editor's calls to its host (gestures and changes) come here, from
// whichever thread ticks the editor, with the model's lock held.
class ILv2Ui final : public IHostSide {
 public:
  // Makes the model's editor and opens it in the host's parent window
  // (LV2_UI__parent), telling the host the editor's size (LV2_UI__resize)
  // when it offers that. Null without a model, an editor maker, a write
  // function or a parent, or when the window cannot be opened.
  static std::unique_ptr<ILv2Ui> Create(std::unique_ptr<IProcessorBase> model,
                                        PluginEditorMaker makeEditor, LV2UI_Write_Function write,
                                        LV2UI_Controller controller,
                                        const LV2_Feature* const* features);
  // Closes the window, then deletes the editor and the model.
  ~ILv2Ui() override;
  ILv2Ui(const ILv2Ui&) = delete;
  ILv2Ui& operator=(const ILv2Ui&) = delete;

  // The editor's X window.
  LV2UI_Widget Widget();
  // Format 0 (a float) on a control port: the parameter takes the value and
  // its controls and lights follow, without a write back. Ignored while the
  // user drags that parameter's control, so an echo of an earlier value
  // cannot pull the control back; anything else is ignored.
  void PortEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
  // The host's idle call, on its UI thread: the editor ticks, then the user's
  // changes since the last call reach the host. Always 0 (still open).
  int Idle();

  IProcessorBase& Model() { return *model_; }

 private:
  struct Write {
    enum Kind : uint8_t { kTouchOn, kValue, kTouchOff } kind;
    uint32_t port;
    float value;
  };
  // Changes made between two idle calls, at most this many, are kept for
  // the next one; a host that stops calling idle loses the newest.
  static constexpr size_t kMaxPendingWrites = 256;

  ILv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch);
  void BeginParamGesture(int paramIndex) override;
  // The parameter already holds the new value.
  void NotifyParamChange(int paramIndex, double normalizedValue) override;
  void EndParamGesture(int paramIndex) override;
  void Queue(const Write& write);
  void SendPending();

  LV2UI_Write_Function write_;
  LV2UI_Controller controller_;
  const LV2UI_Touch* touch_;
  std::unique_ptr<IProcessorBase> model_;
  std::unique_ptr<IEditorBase> editor_;
  Lv2PortLayout layout_;
  // Under the model's lock: the parameters the user is dragging.
  std::vector<bool> inGesture_;
  // The editor may tick on a thread of its own, but the host takes writes
  // only on its UI thread: they wait here for Idle.
  std::mutex pendingMutex_;
  std::vector<Write> pending_;
  std::vector<Write> sending_;
};
