#pragma once
// The VST 2.4 binding: it owns one plug-in object and the AEffect record a
// host drives it through, answers the plug-in's questions as its host, and
// builds the editor when the host first asks for a window.

#include <memory>

#include "framework/core/IProcessorBase.h"
#include "framework/editor/PluginEditor.h"
#include "framework/vst/VstAbi.h"

class IProcessorVST final : public IHostSide {
 public:
  // Takes the plug-in over and becomes its host; makeEditor builds its editor
  // when a window is asked for (null: no editor). Every channel starts
  // connected; the scratch buffers hold 1024 frames.
  IProcessorVST(vst::audioMasterCallback hostCallback, std::unique_ptr<IProcessorBase> plug,
                PluginEditorMaker makeEditor);
  ~IProcessorVST() override;
  IProcessorVST(const IProcessorVST&) = delete;
  IProcessorVST& operator=(const IProcessorVST&) = delete;

  // The record handed to the host; its address is stable for the object's life.
  vst::AEffect* Effect() { return &effect_; }
  // The binding behind a record, or null for a null record or object field.
  static IProcessorVST* FromEffect(vst::AEffect* effect);

  IProcessorBase& Plug() const { return *plug_; }
  const vst::ERect& EditorRect() const { return editorRect_; }
  vst::VstSpeakerArrangement* InputArrangement() { return &inputArrangement_; }
  vst::VstSpeakerArrangement* OutputArrangement() { return &outputArrangement_; }

  // Calls the host; 0 when there is no callback.
  vst::VstIntPtr CallHost(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0.0f);
  // Passes a non-MIDI event back to the host unchanged; true when it took it.
  bool ForwardEvent(vst::VstEvent* event);

  // ---- Host identification ----

  // Asks the host for its product string and version once; later calls
  // return the stored id.
  int GetHostId();
  // Identifies the host from its product text (null counts as empty) and
  // stores its packed version.
  void SetHost(const char* productText, int packedVersion);
  // The stored id, kHostNotAsked until the host was identified.
  int StoredHostId() const { return hostId_; }
  int HostVersion() const { return hostVersion_; }
  // What some hosts need of the plug-in; runs once per object, at effOpen.
  void HostSpecificSetup();

  // ---- The editor ----

  // Whether this build can give the host a window: the record says so from
  // creation on.
  bool HasEditor() const;
  // The editor, built on the first call; null when the plug-in has none or it
  // cannot be built. It stays until the binding goes.
  IEditorBase* EnsureEditor();
  // Null until a window was first asked for.
  IEditorBase* Editor() const { return editor_.get(); }

  // ---- IHostSide ----

  void BeginParamGesture(int paramIndex) override;
  void NotifyParamChange(int paramIndex, double normalizedValue) override;
  void EndParamGesture(int paramIndex) override;
  void EditorResized(int width, int height) override;
  int64_t GetSamplePosition() override;
  double GetHostTempo() override;
  void GetTimeSignature(int* numerator, int* denominator) override;
  bool SendMidiMessages(const MidiMessage* messages, int count) override;

 private:
  // Asks the host for its time information with the given flags; null when
  // the host has none.
  const vst::VstTimeInfo* QueryTime(vst::VstInt32 wantedFlags);
  bool SendEvents(vst::VstEvent* event);

  std::unique_ptr<IProcessorBase> plug_;
  PluginEditorMaker makeEditor_;
  std::unique_ptr<IEditorBase> editor_;
  vst::ERect editorRect_{};
  vst::audioMasterCallback hostCallback_;
  vst::VstSpeakerArrangement inputArrangement_{};
  vst::VstSpeakerArrangement outputArrangement_{};
  int hostId_;
  int hostVersion_ = 0;
  bool hostSetupDone_ = false;
  vst::AEffect effect_{};
};

// The packed form (major << 16 | minor << 8 | patch) of a host's decimal
// vendor version (major * 10000 + minor * 100 + patch).
int PackedFromDecimalVersion(int decimalVersion);
