#pragma once
// The audio side of corvalent-live: the JACK ports and the process callback
// that hands parameter steps and control changes to the plug-in at the start
// of a period and plays the period through it. The callback never waits,
// never allocates and does no I/O; changes reach it through rings.

#include <jack/jack.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "framework/vst/VstAbi.h"
#include "tools/PluginHost.h"
#include "tools/live/Recorder.h"
#include "tools/live/SpscRing.h"

namespace live {

struct ParameterChange {
  int index;
  float value;
};

// What the callback measured; read once the client is deactivated.
struct CallbackStats {
  long long periods = 0;
  long long frames = 0;
  double totalSeconds = 0.0;  // in the callback, plug-in included
  double longestSeconds = 0.0;
  long long overBudget = 0;         // callbacks longer than their period
  long long overBudgetRunning = 0;  // of those, the ones that ran that long themselves
  long long oversized = 0;          // periods longer than the plug-in was set up for, played silent
  long long midiDropped = 0;        // control changes beyond a period's room
};

class LiveEngine {
 public:
  // plugin is configured for blocks of up to maxFrames and only this engine
  // calls it once the client is active. recorder may be null.
  LiveEngine(render::PluginHost& plugin, int maxFrames, double sampleRate, bool bypass,
             Recorder* recorder);

  // Ports and callbacks; false with error when JACK refused them.
  bool Register(jack_client_t* client, std::string& error);
  // Connects the system's capture, playback and hardware MIDI ports.
  void ConnectSystemPorts(jack_client_t* client);

  // A change the user made in the editor, from the editor's thread(s).
  void TakeEditorChange(int index, float value);
  // A change the plug-in made from MIDI, for the editor to show; on one thread.
  bool NextMidiChange(ParameterChange& change) { return toEditor_.Pop(change); }

  int Xruns() const { return xruns_.load(std::memory_order_relaxed); }
  const CallbackStats& Stats() const { return stats_; }

 private:
  static constexpr int kChannels = 2;
  static constexpr int kMaxEventsPerPeriod = 256;
  // Laid out as VstEvents with a longer entry array.
  struct EventList {
    vst::VstInt32 numEvents;
    vst::VstIntPtr reserved;
    vst::VstEvent* events[kMaxEventsPerPeriod];
  };

  static int OnProcess(jack_nframes_t frames, void* self);
  static int OnXrun(void* self);
  static void OnPluginChange(void* self, int index, float value);
  void Process(int frames);
  void ApplyEditorChanges();
  void SendControlChanges(int frames);
  void Record(const render::AutomationStep& step);

  render::PluginHost& plugin_;
  int maxFrames_;
  double periodScale_;  // seconds per frame
  bool bypass_;
  Recorder* recorder_;
  jack_port_t* inputs_[kChannels] = {};
  jack_port_t* outputs_[kChannels] = {};
  jack_port_t* midiInput_ = nullptr;
  std::vector<float> input_[kChannels];

  SpscRing<ParameterChange> fromEditor_;
  std::mutex editorProducers_;  // the editor may report from its timer thread too
  SpscRing<ParameterChange> toEditor_;
  vst::VstMidiEvent midi_[kMaxEventsPerPeriod] = {};
  EventList eventList_{};
  long long frame_ = 0;  // frames played since activation
  CallbackStats stats_;
  std::atomic<int> xruns_{0};
};

}  // namespace live
