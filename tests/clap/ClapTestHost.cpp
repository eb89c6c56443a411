/*
 * Implements the test host: a module entry loaded on first use, input and output event lists that
 * the plug-in reads and fills through CLAP callback tables, a host record whose callbacks log each
 * call by name, and an Instance that ties them together. Each callback table carries a ctx or
 * hostData pointer back to its C++ object, and the callbacks, being captureless lambdas, reach
 * their state only through it. An Instance must be constructed and then activated before
 * ProcessBlock or Process. Its destructor deactivates, destroys the plug-in and deinitialises the
 * entry, in that order.
 */
#include "tests/clap/ClapTestHost.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "tools/HostPlatform.h"

namespace claptest {

const char* ModulePath() {
  // The path is a compile-time definition, so every instance loads the same built module.
  return CORVALENT_CLAP_MODULE_PATH;
}

// The entry is a data symbol; the loader hands out its address as it does a
// function's.
const clap::PluginEntry* Entry() {
  // The static initialiser runs once per program, so the module stays loaded across all Instances;
  // a failed load leaves it null for good, and the error text is dropped.
  static const std::unique_ptr<render::PluginModule> module = [] {
    std::string error;
    return render::LoadPluginModule(ModulePath(), error);
  }();
  return module != nullptr
             ? reinterpret_cast<const clap::PluginEntry*>(module->EntryPointNamed("clap_entry"))
             : nullptr;
}

// ---- Event lists ----

EventList::EventList() {
  // ctx is set once here, so the size and get callbacks read the events of the object built here.
  list_.ctx = this;
  list_.size = [](const clap::InputEvents* l) {
    return static_cast<uint32_t>(static_cast<EventList*>(l->ctx)->events_.size());
  };
  // An index past the end gives null rather than reading beyond the vector.
  list_.get = [](const clap::InputEvents* l, uint32_t index) -> const clap::EventHeader* {
    auto& events = static_cast<EventList*>(l->ctx)->events_;
    return index < events.size() ? reinterpret_cast<const clap::EventHeader*>(events[index].data())
                                 : nullptr;
  };
}

void EventList::AddSetting() {
  // Each entry goes in at time 0 with its plain value; the normalized member is not used here.
  for (const Setting& s : kSetting) AddParam(0, s.id, s.plain);
}

void EventList::AddRaw(const std::vector<uint8_t>& bytes) {
  // Rounds up to whole 64-bit words: a 20-byte event takes three words, and the vector
  // value-initialises the four padding bytes to zero.
  std::vector<uint64_t> words((bytes.size() + 7) / 8);
  std::memcpy(words.data(), bytes.data(), bytes.size());
  events_.push_back(std::move(words));
}

void EventList::AddParam(uint32_t time, clap::Id id, double value) {
  clap::EventParamValue e{};
  // The header's size covers the whole event, and its flags are zero.
  e.header = {sizeof(e), time, clap::kCoreEventSpace, clap::kEventParamValue, 0};
  e.paramId = id;
  // A note id, port, channel and key of -1 address the parameter as a whole rather than one note
  // or voice.
  e.noteId = -1;
  e.portIndex = e.channel = e.key = -1;
  e.value = value;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&e);
  AddRaw({bytes, bytes + sizeof(e)});
}

void EventList::AddMidi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2) {
  // Value-initialisation leaves the port index at 0, so each message added here arrives on the
  // plug-in's first note port.
  clap::EventMidi e{};
  e.header = {sizeof(e), time, clap::kCoreEventSpace, clap::kEventMidi, 0};
  e.data[0] = status;
  e.data[1] = data1;
  e.data[2] = data2;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&e);
  AddRaw({bytes, bytes + sizeof(e)});
}

bool IsOneGesture(const std::vector<OutEvent>& events, clap::Id id, double value) {
  // Values are compared exactly, so the plug-in must report the very double expected; the value
  // event must lack the do-not-record flag, and all_of requires the begin and end events to name
  // the same parameter as well.
  return events.size() == 3 && events[0].type == clap::kEventParamGestureBegin &&
         events[1].type == clap::kEventParamValue && events[1].value == value &&
         (events[1].flags & clap::kEventDontRecord) == 0 &&
         events[2].type == clap::kEventParamGestureEnd &&
         std::all_of(events.begin(), events.end(),
                     [id](const OutEvent& e) { return e.paramId == id; });
}

bool SetsValue(const std::vector<OutEvent>& events, clap::Id id, double value) {
  // Unlike IsOneGesture, any other events may come before or after the match.
  return std::any_of(events.begin(), events.end(), [&](const OutEvent& e) {
    return e.type == clap::kEventParamValue && e.paramId == id && e.value == value;
  });
}

OutputList::OutputList() {
  list_.ctx = this;
  list_.tryPush = [](const clap::OutputEvents* l, const clap::EventHeader* e) {
    // Events of other types keep an invalid id and a value of 0, so only their type, time and
    // flags can be checked.
    OutEvent o{e->type, e->time, e->flags, clap::kInvalidId, 0.0};
    if (e->type == clap::kEventParamValue) {
      const auto* v = reinterpret_cast<const clap::EventParamValue*>(e);
      o.paramId = v->paramId;
      o.value = v->value;
    } else if (e->type == clap::kEventParamGestureBegin || e->type == clap::kEventParamGestureEnd) {
      o.paramId = reinterpret_cast<const clap::EventParamGesture*>(e)->paramId;
    }
    static_cast<OutputList*>(l->ctx)->events.push_back(o);
    // Always accepts, so the plug-in never meets a full queue.
    return true;
  };
}

// ---- The host ----

namespace {

TestHost& HostOf(const clap::Host* h) {
  // hostData is set to the TestHost in its constructor, so this holds only while that object stays
  // where it was built; Instance, which owns one, cannot be copied.
  return *static_cast<TestHost*>(h->hostData);
}

}  // namespace

TestHost::TestHost() {
  host_.version = clap::kVersion;
  host_.hostData = this;
  host_.name = "Corvalent test host";
  host_.vendor = "";
  host_.url = "";
  host_.versionText = "1.0";
  host_.getExtension = [](const clap::Host* h, const char* id) -> const void* {
    TestHost& self = HostOf(h);
    // Logged before the withheld check, so a query for a withheld extension still shows in calls.
    self.calls.push_back(std::string("get_extension:") + id);
    if (self.withheld.count(id) != 0) return nullptr;
    if (std::strcmp(id, clap::kExtParams) == 0) return &self.params_;
    if (std::strcmp(id, clap::kExtState) == 0) return &self.state_;
    if (std::strcmp(id, clap::kExtTimerSupport) == 0) return &self.timerSupport_;
    if (std::strcmp(id, clap::kExtPosixFdSupport) == 0) return &self.fdSupport_;
    return nullptr;
  };
  host_.requestRestart = [](const clap::Host* h) { HostOf(h).calls.push_back("request_restart"); };
  host_.requestProcess = [](const clap::Host* h) { HostOf(h).calls.push_back("request_process"); };
  host_.requestCallback = [](const clap::Host* h) {
    HostOf(h).calls.push_back("request_callback");
  };
  params_.rescan = [](const clap::Host* h, uint32_t) { HostOf(h).calls.push_back("rescan"); };
  params_.clear = [](const clap::Host* h, clap::Id, uint32_t) {
    HostOf(h).calls.push_back("clear");
  };
  // Counted in an atomic instead of logged, since flush requests may come from any thread and
  // calls has no guard.
  params_.requestFlush = [](const clap::Host* h) { ++HostOf(h).flushRequests; };
  state_.markDirty = [](const clap::Host* h) { HostOf(h).calls.push_back("mark_dirty"); };
  timerSupport_.registerTimer = [](const clap::Host* h, uint32_t period, clap::Id* id) {
    TestHost& self = HostOf(h);
    self.calls.push_back("register_timer");
    *id = self.nextTimer_++;
    self.timers[*id] = period;
    return true;
  };
  timerSupport_.unregisterTimer = [](const clap::Host* h, clap::Id id) {
    TestHost& self = HostOf(h);
    self.calls.push_back("unregister_timer");
    // False for an id never registered or already removed.
    return self.timers.erase(id) == 1;
  };
  fdSupport_.registerFd = [](const clap::Host* h, int fd, uint32_t flags) {
    TestHost& self = HostOf(h);
    self.calls.push_back("register_fd");
    // Negative descriptors and ones already registered are refused; for a duplicate, emplace keeps
    // the first flags.
    return fd >= 0 && self.fds.emplace(fd, flags).second;
  };
  fdSupport_.modifyFd = [](const clap::Host* h, int fd, uint32_t flags) {
    TestHost& self = HostOf(h);
    self.calls.push_back("modify_fd");
    const auto found = self.fds.find(fd);
    if (found == self.fds.end()) return false;
    found->second = flags;
    return true;
  };
  fdSupport_.unregisterFd = [](const clap::Host* h, int fd) {
    TestHost& self = HostOf(h);
    self.calls.push_back("unregister_fd");
    return self.fds.erase(fd) == 1;
  };
}

// ---- One instance ----

Instance::Instance(const std::set<std::string>& withheld, const char* pluginId) {
  // Copied before the plug-in is made, so the plug-in's init already sees the withheld set.
  host_.withheld = withheld;
  const clap::PluginEntry* entry = Entry();
  // Each early return leaves plugin_ null, which Valid reports and which makes the destructor do
  // nothing.
  if (entry == nullptr || !entry->init(ModulePath())) return;
  const auto* factory =
      static_cast<const clap::PluginFactory*>(entry->getFactory(clap::kPluginFactoryId));
  if (factory == nullptr || factory->getPluginCount(factory) < 1) return;
  const clap::PluginDescriptor* d = factory->getPluginDescriptor(factory, 0);
  // With no id given, the first descriptor's id is used.
  plugin_ = factory->createPlugin(factory, host_.Record(), pluginId != nullptr ? pluginId : d->id);
  if (plugin_ == nullptr) return;
  // Destroyed here because the destructor skips a null plugin_.
  if (!plugin_->init(plugin_)) {
    plugin_->destroy(plugin_);
    plugin_ = nullptr;
    return;
  }
  params_ = Extension<clap::PluginParams>(clap::kExtParams);
  clap::AudioPortInfo port{};
  const auto* ports = Extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
  // The channel count comes from output port 0; if the plug-in gives no such port, channels_ keeps
  // its default of 2.
  if (ports->get(plugin_, 0, false, &port)) channels_ = port.channelCount;
  // Buffers are sized once to kMaxFrames, so no block may be longer than that.
  for (auto& channel : in) channel.assign(kMaxFrames, 0.0f);
  for (auto& channel : out) channel.assign(kMaxFrames, 0.0f);
}

Instance::~Instance() {
  if (plugin_ == nullptr) return;
  // Deactivate returns at once for an instance never activated.
  Deactivate();
  plugin_->destroy(plugin_);
  // deinit matches the entry's init in the constructor and is reached only when a plug-in was
  // made.
  Entry()->deinit();
}

bool Instance::Activate(double sampleRate) {
  // startProcessing is called only if activate succeeds; block sizes from 1 to kMaxFrames tell the
  // plug-in any block up to the buffers' length may come.
  active_ =
      plugin_->activate(plugin_, sampleRate, 1, kMaxFrames) && plugin_->startProcessing(plugin_);
  return active_;
}

void Instance::Deactivate() {
  if (!active_) return;
  // Processing stops before deactivation, the reverse of Activate.
  plugin_->stopProcessing(plugin_);
  plugin_->deactivate(plugin_);
  active_ = false;
}

int32_t Instance::ProcessBlock(uint32_t frames) {
  // Both channel pointers are passed, but channelCount from the port limits a mono plug-in to the
  // first of each.
  float* ins[2] = {in[0].data(), in[1].data()};
  float* outs[2] = {out[0].data(), out[1].data()};
  clap::AudioBuffer input{ins, nullptr, channels_, 0, 0};
  clap::AudioBuffer outputBuffer{outs, nullptr, channels_, 0, 0};
  // A steady time of -1 and a null transport say neither is known; the events added so far go with
  // this block, and clearing them is left to the caller.
  clap::Process p{-1, frames, nullptr, &input, &outputBuffer, 1, 1, events.List(), output.List()};
  return plugin_->process(plugin_, &p);
}

Stereo Instance::Process(const Stereo& input, uint32_t blockFrames) {
  Stereo result{std::vector<float>(input.Frames()), std::vector<float>(input.Frames())};
  // blockFrames must be at least 1; 1000 frames in blocks of 512 run as a 512-frame and then a
  // 488-frame block.
  for (size_t done = 0; done < input.Frames(); done += blockFrames) {
    const size_t frames = std::min<size_t>(blockFrames, input.Frames() - done);
    const auto from = static_cast<ptrdiff_t>(done);
    const auto to = static_cast<ptrdiff_t>(done + frames);
    std::copy(input.left.begin() + from, input.left.begin() + to, in[0].begin());
    std::copy(input.right.begin() + from, input.right.begin() + to, in[1].begin());
    ProcessBlock(static_cast<uint32_t>(frames));
    // Clearing after the first block keeps the events from being sent again; output events are
    // kept, so they pile up across calls.
    events.Clear();
    std::copy_n(out[0].begin(), frames, result.left.begin() + from);
    std::copy_n(out[1].begin(), frames, result.right.begin() + from);
  }
  return result;
}

double Instance::Value(clap::Id id) const {
  // -1.0 whenever the plug-in refuses the id.
  double value = -1.0;
  return params_->getValue(plugin_, id, &value) ? value : -1.0;
}

std::vector<double> Instance::Values() const {
  std::vector<double> values;
  // Treats parameter ids as running from 0 to count - 1.
  for (clap::Id id = 0; id < params_->count(plugin_); ++id) values.push_back(Value(id));
  return values;
}

void Instance::Flush(const EventList& list) {
  // The plug-in's output events are appended to output.events, which is not cleared first.
  params_->flush(plugin_, list.List(), output.List());
}

std::vector<OutEvent> Instance::FlushEditorChanges() {
  // Cleared first so that only this flush's events are returned.
  output.events.clear();
  Flush(EventList());
  return output.events;
}

bool Instance::ShowEditor(const clap::Window& window, uint32_t width, uint32_t height) {
  const auto* gui = Extension<clap::PluginGui>(clap::kExtGui);
  uint32_t w = 0;
  uint32_t h = 0;
  // Short-circuits at the first failing step, so later calls are never made; setScale must refuse,
  // canResize must answer no, and the size must match exactly before setParent and show.
  return gui != nullptr && gui->isApiSupported(plugin_, window.api, false) &&
         gui->create(plugin_, window.api, false) && !gui->setScale(plugin_, 1.0) &&
         !gui->canResize(plugin_) && gui->getSize(plugin_, &w, &h) && w == width && h == height &&
         gui->setParent(plugin_, &window) && gui->show(plugin_);
}

namespace {

struct Memory {
  std::vector<uint8_t> bytes;
  size_t position = 0;
  // The most bytes a single read or write call moves; position is only the read cursor.
  size_t step;
};

}  // namespace

std::vector<uint8_t> Instance::Save(size_t step) {
  Memory memory{{}, 0, step};
  clap::OStream stream{&memory, [](const clap::OStream* s, const void* buffer, uint64_t size) {
                         auto& m = *static_cast<Memory*>(s->ctx);
                         // Writes are cut to step bytes and the count returned, so the plug-in
                         // must loop on short writes; a step of 1 moves one byte per call.
                         const size_t n = std::min<size_t>(size, m.step);
                         const auto* b = static_cast<const uint8_t*>(buffer);
                         m.bytes.insert(m.bytes.end(), b, b + n);
                         return static_cast<int64_t>(n);
                       }};
  const auto* state = Extension<clap::PluginState>(clap::kExtState);
  // A failed save gives an empty vector, the same as a successful save of no bytes.
  if (!state->save(plugin_, &stream)) return {};
  return memory.bytes;
}

bool Instance::Load(const std::vector<uint8_t>& bytes, size_t step) {
  Memory memory{bytes, 0, step};
  clap::IStream stream{
      &memory, [](const clap::IStream* s, void* buffer, uint64_t size) {
        auto& m = *static_cast<Memory*>(s->ctx);
        // Each read gives the least of the request, the step and what remains, and 0 once all is
        // read: 10 bytes in steps of 4, asked for 16 each time, come as 4, 4, 2 and then 0.
        const size_t n = std::min({static_cast<size_t>(size), m.step, m.bytes.size() - m.position});
        if (n > 0) std::memcpy(buffer, m.bytes.data() + m.position, n);
        m.position += n;
        return static_cast<int64_t>(n);
      }};
  const auto* state = Extension<clap::PluginState>(clap::kExtState);
  return state->load(plugin_, &stream);
}

}  // namespace claptest
