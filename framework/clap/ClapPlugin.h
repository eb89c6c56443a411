#pragma once
// One CLAP plug-in instance on the format-neutral core: the plug-in record the
// host holds, its extensions, and the plug-in's host in CLAP's terms.

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/clap/ClapAbi.h"
#include "framework/clap/ClapParams.h"
#include "framework/core/IHostSide.h"
#include "framework/editor/PluginEditor.h"

class IEditorBase;
class IProcessorBase;

class ClapPlugin final : public IHostSide {
 public:
  // channels: 2 for the stereo pair, 1 for mono, in and out alike.
  ClapPlugin(const clap::Host* host, const clap::PluginDescriptor* descriptor, int channels,
             std::unique_ptr<IProcessorBase> plug, PluginEditorMaker makeEditor);
  ~ClapPlugin() override;
  ClapPlugin(const ClapPlugin&) = delete;
  ClapPlugin& operator=(const ClapPlugin&) = delete;

  const clap::Plugin* Record() const { return &record_; }

  // IHostSide: what the plug-in tells its host.
  void BeginParamGesture(int paramIndex) override;
  void NotifyParamChange(int paramIndex, double normalizedValue) override;
  void EndParamGesture(int paramIndex) override;

 private:
  static ClapPlugin* From(const clap::Plugin* plugin);
  template <typename T>
  const T* HostExtension(const char* id) const;

  // clap::Plugin
  bool Init();
  bool Activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
  void Deactivate();
  int32_t Process(const clap::Process* process);
  const void* Extension(const char* id) const;

  // Host events, in time order, applied between the spans they cut the block
  // into; parameter changes from the editor go out first.
  void ApplyEvent(const clap::EventHeader* event);
  void PushEditorChanges(const clap::OutputEvents* out);
  bool OnAudioThread() const;

  // clap.state
  bool Save(const clap::OStream* stream);
  bool Load(const clap::IStream* stream);

  // clap.gui and the run loop the host lends it.
  bool GuiCreate(const char* api, bool isFloating);
  void GuiDestroy();
  bool GuiSetParent(const clap::Window* window);
  void JoinHostRunLoop();
  void LeaveHostRunLoop();
  bool EditorSize(uint32_t* width, uint32_t* height) const;

  static const clap::PluginAudioPorts kAudioPorts;
  static const clap::PluginNotePorts kNotePorts;
  static const clap::PluginParams kParams;
  static const clap::PluginState kState;
  static const clap::PluginLatency kLatency;
  static const clap::PluginGui kGui;
  static const clap::PluginTimerSupport kTimerSupport;
  static const clap::PluginPosixFdSupport kPosixFdSupport;

  clap::Plugin record_{};
  const clap::Host* host_;
  const int channels_;
  const clap::HostParams* hostParams_ = nullptr;
  const clap::HostTimerSupport* hostTimers_ = nullptr;
  const clap::HostPosixFdSupport* hostFds_ = nullptr;
  std::unique_ptr<IProcessorBase> plug_;
  ClapParams params_;
  PluginEditorMaker makeEditor_;
  std::unique_ptr<IEditorBase> editor_;
  clap::Id timerId_ = clap::kInvalidId;
  int fd_ = -1;  // the editor's event source, while the host watches it
  bool active_ = false;

  // The thread inside process, and the output list and block position
  // notices from the processing go to meanwhile (audio thread only).
  std::atomic<uintptr_t> processingThread_{0};
  const clap::OutputEvents* processOut_ = nullptr;
  uint32_t spanStart_ = 0;
  // Editor gestures and changes the host has yet to hear of, one bit per
  // parameter.
  std::atomic<uint64_t> editorBegins_{0};
  std::atomic<uint64_t> editorChanges_{0};
  std::atomic<uint64_t> editorEnds_{0};
};
