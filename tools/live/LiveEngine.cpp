/*
 * Runs a plug-in inside a JACK process callback: each period copies the audio inputs, applies
 * parameter changes queued from the editor, forwards incoming MIDI control changes, processes, and
 * hands what the plug-in read and wrote to an optional recorder. Editor changes arrive through the
 * fromEditor_ ring, pushed under a mutex by TakeEditorChange and popped only in Process; changes
 * the plug-in reports go the other way through toEditor_. ConnectSystemPorts uses the ports
 * Register created, so it comes after it. Each period also updates timing statistics against the
 * period's length in seconds.
 */
#include "tools/live/LiveEngine.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace live {
namespace {

constexpr size_t kRingChanges = 1024;
constexpr unsigned char kControlChange = 0xB0;

double Seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);  // neither waits nor allocates
  // Seconds plus nanoseconds as one double: 2 s and 500000000 ns give 2.5.
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The wall clock, and the time this thread ran: a callback that outlasts its
// period while running for less of it was held up by the machine, not by its
// own work.
double Now() {
  return Seconds(CLOCK_MONOTONIC);
}
double Running() {
  return Seconds(CLOCK_THREAD_CPUTIME_ID);
}

}  // namespace

LiveEngine::LiveEngine(render::PluginHost& plugin, int maxFrames, double sampleRate, bool bypass,
                       Recorder* recorder)
    : plugin_(plugin),
      maxFrames_(maxFrames),
      periodScale_(1.0 / sampleRate),
      bypass_(bypass),
      recorder_(recorder),
      fromEditor_(kRingChanges),
      toEditor_(kRingChanges) {
  // Input copies are sized once to maxFrames, so Process never allocates; longer periods are
  // turned away in Process.
  for (std::vector<float>& channel : input_) channel.assign(static_cast<size_t>(maxFrames), 0.0f);
  // Each MIDI slot gets its type and size once and is linked into eventList_, so a period only
  // fills event data and sets numEvents.
  for (int i = 0; i < kMaxEventsPerPeriod; ++i) {
    midi_[i].type = vst::kVstMidiType;
    midi_[i].byteSize = sizeof(vst::VstMidiEvent);
    eventList_.events[i] = reinterpret_cast<vst::VstEvent*>(&midi_[i]);
  }
  plugin_.SetAutomationListener(&LiveEngine::OnPluginChange, this);
}

bool LiveEngine::Register(jack_client_t* client, std::string& error) {
  for (int c = 0; c < kChannels; ++c) {
    const std::string in = "in_" + std::to_string(c + 1);
    const std::string out = "out_" + std::to_string(c + 1);
    inputs_[c] =
        jack_port_register(client, in.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    outputs_[c] =
        jack_port_register(client, out.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  }
  midiInput_ = jack_port_register(client, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  // All ports are requested first and checked together; any null handle means the server refused
  // one.
  if (std::count(inputs_, inputs_ + kChannels, nullptr) > 0 ||
      std::count(outputs_, outputs_ + kChannels, nullptr) > 0 || midiInput_ == nullptr) {
    error = "the JACK server refused the ports";
    return false;
  }
  if (jack_set_process_callback(client, &LiveEngine::OnProcess, this) != 0 ||
      jack_set_xrun_callback(client, &LiveEngine::OnXrun, this) != 0) {
    error = "the JACK server refused the callbacks";
    return false;
  }
  return true;
}

void LiveEngine::ConnectSystemPorts(jack_client_t* client) {
  const auto connect = [&](const char* type, unsigned long flags, jack_port_t* const* ours,
                           int count, bool toUs) {
    // Physical outputs are sources feeding our inputs, physical inputs are sinks for our outputs;
    // the list ends with a null and is released with jack_free.
    const char** ports = jack_get_ports(client, nullptr, type, flags | JackPortIsPhysical);
    if (ports == nullptr) return;
    for (int i = 0; ports[i] != nullptr; ++i) {
      // Every hardware MIDI source feeds our one MIDI input.
      if (count > 1 && i >= count) break;
      // With several of our ports, physical port i pairs with our port i, up to kChannels; with
      // our one MIDI port, every physical source connects to it.
      const char* mine = jack_port_name(ours[count > 1 ? i : 0]);
      jack_connect(client, toUs ? ports[i] : mine, toUs ? mine : ports[i]);
    }
    jack_free(ports);
  };
  connect(JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, inputs_, kChannels, true);
  connect(JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, outputs_, kChannels, false);
  connect(JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, &midiInput_, 1, true);
}

void LiveEngine::TakeEditorChange(int index, float value) {
  // Producers take turns on the ring; the process thread pops without this lock.
  std::lock_guard<std::mutex> producers(editorProducers_);
  fromEditor_.Push({index, value});
}

int LiveEngine::OnProcess(jack_nframes_t frames, void* self) {
  static_cast<LiveEngine*>(self)->Process(static_cast<int>(frames));
  return 0;
}

int LiveEngine::OnXrun(void* self) {
  // Relaxed ordering suffices for a plain tally.
  static_cast<LiveEngine*>(self)->xruns_.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

void LiveEngine::OnPluginChange(void* self, int index, float value) {
  static_cast<LiveEngine*>(self)->toEditor_.Push({index, value});
}

void LiveEngine::Process(int frames) {
  const double started = Now();
  const double startedRunning = Running();
  const auto count = static_cast<jack_nframes_t>(frames);
  // One slot more than channels, zero-filled, so each array holds a null after the last channel.
  float* in[kChannels + 1] = {};
  float* out[kChannels + 1] = {};
  for (int c = 0; c < kChannels; ++c) {
    out[c] = static_cast<float*>(jack_port_get_buffer(outputs_[c], count));
  }
  // A period longer than the input copies is not processed: outputs are silenced, the recording is
  // interrupted, and frame_ still advances below so sample positions keep pace with time.
  if (frames > maxFrames_) {
    ++stats_.oversized;
    if (recorder_ != nullptr) recorder_->Interrupt();
    for (int c = 0; c < kChannels; ++c) std::fill_n(out[c], frames, 0.0f);
  } else {
    // The plug-in reads a copy: the client feeding an input may run beside us
    // and write its next period meanwhile, and the recording must hold what
    // the plug-in read.
    for (int c = 0; c < kChannels; ++c) {
      in[c] = input_[c].data();
      std::copy_n(static_cast<const float*>(jack_port_get_buffer(inputs_[c], count)), frames,
                  in[c]);
    }
    if (bypass_) {
      ParameterChange dropped;
      // The queue is drained even in bypass, so editor changes made meanwhile are dropped, not
      // applied later.
      while (fromEditor_.Pop(dropped)) {
      }
      for (int c = 0; c < kChannels; ++c) std::copy_n(in[c], frames, out[c]);
    } else {
      // Editor and control changes reach the plug-in before Process so they act in this period;
      // the sample position is the total of the earlier periods' frames.
      ApplyEditorChanges();
      SendControlChanges(frames);
      plugin_.SetSamplePosition(static_cast<double>(frame_));
      plugin_.Process(render::ProcessKind::Replacing, in, out, nullptr, nullptr, frames);
      if (recorder_ != nullptr) recorder_->AddBlock(in, out, frames);
    }
  }
  frame_ += frames;
  const double seconds = Now() - started;
  ++stats_.periods;
  stats_.frames += frames;
  stats_.totalSeconds += seconds;
  stats_.longestSeconds = std::max(stats_.longestSeconds, seconds);
  // Over budget when the wall time exceeds the period: 256 frames at 48000 Hz allow 256 / 48000 =
  // 5.33 ms.
  if (seconds > frames * periodScale_) {
    ++stats_.overBudget;
    // Counted only when this thread's CPU time alone also exceeds the budget, so the plug-in's own
    // work was too slow.
    if (Running() - startedRunning > frames * periodScale_) ++stats_.overBudgetRunning;
  }
}

void LiveEngine::ApplyEditorChanges() {
  ParameterChange change;
  while (fromEditor_.Pop(change)) {
    plugin_.SetParameter(change.index, change.value);
    render::AutomationStep step;
    // Editor changes are recorded at the period's first frame, where they take effect.
    step.frame = frame_;
    step.parameter = change.index;
    step.value = change.value;
    Record(step);
  }
}

void LiveEngine::SendControlChanges(int frames) {
  void* buffer = jack_port_get_buffer(midiInput_, static_cast<jack_nframes_t>(frames));
  const jack_nframes_t count = jack_midi_get_event_count(buffer);
  int taken = 0;
  for (jack_nframes_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    // Only three-byte messages with control-change status (0xB0 to 0xBF) are kept; everything else
    // is skipped.
    if (jack_midi_event_get(&event, buffer, i) != 0 || event.size != 3 ||
        (event.buffer[0] & 0xF0) != kControlChange) {
      continue;
    }
    // Changes beyond the slot count are counted as dropped and neither sent nor recorded.
    if (taken == kMaxEventsPerPeriod) {
      ++stats_.midiDropped;
      continue;
    }
    vst::VstMidiEvent& midi = midi_[taken++];
    // The offset within this period goes to the plug-in; the recorded frame adds frame_ to make it
    // absolute.
    midi.deltaFrames = static_cast<vst::VstInt32>(event.time);
    std::memcpy(midi.midiData, event.buffer, 3);
    render::AutomationStep step;
    step.frame = frame_ + event.time;
    // Masks keep the 7-bit data and the status channel: bytes 0xB3 0x4A 0x40 give channel 3,
    // controller 74, value 64.
    step.controller = event.buffer[1] & 0x7F;
    step.controllerValue = event.buffer[2] & 0x7F;
    step.channel = event.buffer[0] & 0x0F;
    Record(step);
  }
  // With no kept changes, SendEvents is not called at all.
  if (taken == 0) return;
  eventList_.numEvents = taken;
  plugin_.SendEvents(reinterpret_cast<vst::VstEvents*>(&eventList_));
}

void LiveEngine::Record(const render::AutomationStep& step) {
  if (recorder_ != nullptr) recorder_->AddStep(step);
}

}  // namespace live
