#pragma once
// A CLAP host for tests: it loads the built Corvalent.clap through its
// clap_entry, answers the host extensions a plug-in asks for (and records
// what it was asked), and drives one instance with its own buffers, event
// lists and memory streams.

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/clap/ClapAbi.h"

namespace claptest {

constexpr double kSampleRate = 48000.0;

// Two channels of audio, frame by frame.
struct Stereo {
  std::vector<float> left;
  std::vector<float> right;
  size_t Frames() const { return left.size(); }
};
constexpr uint32_t kMaxFrames = 4096;

constexpr char kStereoId[] = "com.velorbit.corvalent";
constexpr char kMonoId[] = "com.velorbit.corvalent.mono";

constexpr clap::Id kMode = 3;
constexpr int kModes = 14;

// A setting away from the defaults with both sections on, in values a VST
// host's single-precision parameters carry exactly.
struct Setting {
  clap::Id id;
  double plain;
  float normalized;
};
constexpr Setting kSetting[] = {{0, 0.875, 0.875f}, {1, 0.6875, 0.6875f}, {2, 0.8125, 0.8125f},
                                {3, 4.0, 0.0f},     {4, 0.4375, 0.4375f}, {5, 1.0, 1.0f},
                                {6, 1.0, 1.0f}};

// The module's entry record, loaded once per test program; null when the
// module or its symbol is missing.
const clap::PluginEntry* Entry();
const char* ModulePath();

// Input events, each stored whole, in the order added (the host's duty to
// keep them in time order is the test's).
class EventList {
 public:
  EventList();
  // The setting above, at frame 0.
  void AddSetting();
  void Clear() { events_.clear(); }
  void AddParam(uint32_t time, clap::Id id, double value);
  void AddMidi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2);
  void AddRaw(const std::vector<uint8_t>& bytes);
  const clap::InputEvents* List() const { return &list_; }

 private:
  std::vector<std::vector<uint64_t>> events_;  // 64-bit words keep each event aligned
  clap::InputEvents list_;
};

// What the plug-in pushed out.
struct OutEvent {
  uint16_t type;
  uint32_t time;
  uint32_t flags;
  clap::Id paramId;
  double value;
};

// Whether events are one gesture on the parameter: its begin, the value,
// its end, and nothing else.
bool IsOneGesture(const std::vector<OutEvent>& events, clap::Id id, double value);
// Whether one of the events sets the parameter to the value.
bool SetsValue(const std::vector<OutEvent>& events, clap::Id id, double value);

class OutputList {
 public:
  OutputList();
  std::vector<OutEvent> events;
  const clap::OutputEvents* List() const { return &list_; }

 private:
  clap::OutputEvents list_;
};

// The host record and its extensions, one per instance.
class TestHost {
 public:
  TestHost();
  const clap::Host* Record() const { return &host_; }

  // Calls the plug-in made into the host on the main thread, by name
  // ("get_extension:clap.params", "rescan", "register_timer", ...), and the
  // flush requests, which may come from any thread.
  std::vector<std::string> calls;
  std::atomic<int> flushRequests{0};
  std::map<clap::Id, uint32_t> timers;  // id -> period
  std::map<int, uint32_t> fds;          // file descriptor -> flags
  // Host extensions this host answers with null, as hosts without them do.
  std::set<std::string> withheld;

 private:
  clap::Host host_;
  clap::HostParams params_;
  clap::HostState state_;
  clap::HostTimerSupport timerSupport_;
  clap::HostPosixFdSupport fdSupport_;
  clap::Id nextTimer_ = 1;
};

// One plug-in instance made through the factory (the plug-in of the id given,
// the first one for none), initialised by a host that withholds the host
// extensions named.
class Instance {
 public:
  explicit Instance(const std::set<std::string>& withheld = {}, const char* pluginId = nullptr);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool Valid() const { return plugin_ != nullptr; }
  const clap::Plugin* Plugin() const { return plugin_; }
  TestHost& Host() { return host_; }
  template <typename T>
  const T* Extension(const char* id) const {
    return static_cast<const T*>(plugin_->getExtension(plugin_, id));
  }
  const clap::PluginParams* Params() const { return params_; }

  bool Activate(double sampleRate = kSampleRate);
  void Deactivate();
  // Runs the signal through in blocks of blockFrames (at most kMaxFrames);
  // the events go with the first block, and what the plug-in pushed is kept.
  // A mono plug-in takes the left channel and gives a silent right one.
  Stereo Process(const Stereo& input, uint32_t blockFrames);
  // One block of the buffers below with the events as they stand.
  int32_t ProcessBlock(uint32_t frames);

  double Value(clap::Id id) const;
  std::vector<double> Values() const;
  void Flush(const EventList& in);
  // What a flush with no events hands the host: the editor's changes since
  // the last one.
  std::vector<OutEvent> FlushEditorChanges();

  // The editor embedded in window in the order hosts follow, up to show; false
  // at the first answer other than a fixed-size embedded editor of the size
  // given would make.
  bool ShowEditor(const clap::Window& window, uint32_t width, uint32_t height);

  // The state through memory streams that move at most step bytes per call.
  std::vector<uint8_t> Save(size_t step = 1 << 20);
  bool Load(const std::vector<uint8_t>& bytes, size_t step = 1 << 20);

  EventList events;
  OutputList output;
  std::vector<float> in[2];
  std::vector<float> out[2];

 private:
  TestHost host_;
  const clap::Plugin* plugin_ = nullptr;
  const clap::PluginParams* params_ = nullptr;
  uint32_t channels_ = 2;  // of the main ports
  bool active_ = false;
};

}  // namespace claptest
