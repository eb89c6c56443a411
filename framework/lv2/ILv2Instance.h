#pragma once
// The LV2 binding: one plug-in instance as an LV2 host drives it. It works
// through IProcessorBase's public operations only, so any plug-in made on the
// base runs here as it does under the VST 2.4 binding.

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/IProcessorBase.h"
#include "framework/lv2/Lv2Ports.h"

class ILv2Instance {
 public:
  // Frames the scratch buffers hold when the host states no block length, and
  // the most they ever hold: longer runs are served in pieces.
  static constexpr int kDefaultBlockFrames = 1024;
  static constexpr int kLargestBlockFrames = 8192;

  // Opens the plug-in at the sample rate, sized for the host's largest block
  // if its options say. MIDI and state need the host's URID map. Null without
  // a plug-in or a usable rate.
  static std::unique_ptr<ILv2Instance> Create(std::unique_ptr<IProcessorBase> plug,
                                              double sampleRate,
                                              const LV2_Feature* const* features);
  ILv2Instance(const ILv2Instance&) = delete;
  ILv2Instance& operator=(const ILv2Instance&) = delete;

  // Ports outside the layout are ignored; null disconnects.
  void ConnectPort(uint32_t port, void* data);
  void Activate();
  void Deactivate();
  // Control ports that changed since they were last applied reach their
  // parameters, then the block is processed with each MIDI event taking
  // effect at its frame. Disconnected audio inputs read silence and
  // disconnected outputs are not written. Takes no lock; allocates nothing.
  void Run(uint32_t nFrames);

  // The state is the plug-in's state block, byte for byte the VST chunk.
  LV2_State_Status Save(LV2_State_Store_Function store, LV2_State_Handle handle);
  // Refuses a block of the wrong type or one too short to hold every
  // parameter, leaving the settings as they were. After a restore, control
  // ports holding their old values do not override it.
  LV2_State_Status Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

  IProcessorBase& Plug() { return *plug_; }

 private:
  struct Uris {
    LV2_URID atomChunk;
    LV2_URID atomSequence;
    LV2_URID atomInt;
    LV2_URID midiEvent;
    LV2_URID stateChunk;
    LV2_URID maxBlockLength;
    LV2_URID nominalBlockLength;
  };

  ILv2Instance(std::unique_ptr<IProcessorBase> plug, const Uris& uris);
  void ApplyControlPorts();
  void HandleMidi();

  std::unique_ptr<IProcessorBase> plug_;
  Uris uris_;
  Lv2PortLayout layout_;
  std::vector<float*> audioIn_;
  std::vector<float*> audioOut_;
  std::vector<const float*> controls_;
  // The value each control port had when it was last applied; NaN before.
  std::vector<float> applied_;
  const LV2_Atom_Sequence* midiIn_ = nullptr;
};
