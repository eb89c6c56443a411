/*
 * Wraps a processor as a CLAP plug-in instance. The constructor fills the Plugin record with
 * functions that find the object through pluginData, and the static extension tables do the same.
 * The host calls Init, then Activate, then Process once per block; Process splits each block at
 * its events, so parameter and MIDI changes take effect on their frames. Notices from the editor
 * thread gather in three atomic bit sets and go out as gesture and value events at the next
 * Process or flush, while notices raised on the audio thread go straight into the current output
 * list. The editor window joins the host's timer and descriptor watch where the host offers them.
 */
#include "framework/clap/ClapPlugin.h"

#include <algorithm>
#include <cstring>
#include <new>
#if !defined(_WIN32)
#include <pthread.h>
#endif
#include <vector>

#include "framework/core/IProcessorBase.h"
#include "framework/editor/IEditorBase.h"

namespace {

// The interval asked of the host's timer, whose ticks idle the editor window.
constexpr uint32_t kTimerPeriodMs = 30;
// The editor bit sets are 64-bit words, so notices cover parameter indices 0..63 and Bit drops the
// rest.
constexpr int kMaxParams = 64;

// A Windows editor window has a timer of its own; an X11 one lives on the
// host's run loop when the host lends it.
#if defined(_WIN32)
constexpr const char* kWindowApi = clap::kWindowApiWin32;
constexpr bool kEditorJoinsHostRunLoop = false;
#else
constexpr const char* kWindowApi = clap::kWindowApiX11;
constexpr bool kEditorJoinsHostRunLoop = true;
#endif

// Which thread runs: winpthreads may allocate when a thread first asks for
// its own id the standard way, so Windows asks the system.
#if defined(_WIN32)
extern "C" __declspec(dllimport) unsigned long __stdcall GetCurrentThreadId();
uintptr_t CurrentThread() {
  return GetCurrentThreadId();
}
#else
// The integer form lets OnAudioThread compare it with the stored processing thread.
uintptr_t CurrentThread() {
  return static_cast<uintptr_t>(pthread_self());
}
#endif

// Null on either side never matches, so a null id from a host finds no extension.
bool SameText(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// Index 3 gives 8; index 64 or -1 gives 0, which sets no bit and so sends no notice.
uint64_t Bit(int paramIndex) {
  return paramIndex >= 0 && paramIndex < kMaxParams ? uint64_t{1} << paramIndex : 0;
}

bool PushGesture(const clap::OutputEvents* out, uint16_t type, int paramIndex) {
  clap::EventParamGesture event{};
  // Time 0 and no flags: an editor gesture goes out at the start of the block or flush.
  event.header = {sizeof(event), 0, clap::kCoreEventSpace, type, 0};
  event.paramId = static_cast<clap::Id>(paramIndex);
  return out->tryPush(out, &event.header);
}

bool PushValue(const clap::OutputEvents* out, uint32_t time, uint32_t flags, int paramIndex,
               double value) {
  clap::EventParamValue event{};
  event.header = {sizeof(event), time, clap::kCoreEventSpace, clap::kEventParamValue, flags};
  event.paramId = static_cast<clap::Id>(paramIndex);
  // -1 in the note, port, channel and key fields is the interface's value for a change not bound
  // to any of them.
  event.noteId = -1;
  event.portIndex = -1;
  event.channel = -1;
  event.key = -1;
  event.value = value;
  return out->tryPush(out, &event.header);
}

}  // namespace

// ---- The record's functions ----

#define CLAP_SELF ClapPlugin* self = From(plugin)

// One main port in each direction with the plug-in's channel count; inPlacePair 0 pairs input port
// 0 with output port 0.
const clap::PluginAudioPorts ClapPlugin::kAudioPorts{
    [](const clap::Plugin* plugin, bool) -> uint32_t { return From(plugin) != nullptr ? 1 : 0; },
    [](const clap::Plugin* plugin, uint32_t index, bool isInput, clap::AudioPortInfo* info) {
      CLAP_SELF;
      // Only index 0 exists in either direction.
      if (self == nullptr || index != 0 || info == nullptr) return false;
      std::memset(info, 0, sizeof(*info));
      info->id = 0;
      std::strcpy(info->name, isInput ? "Input" : "Output");
      info->flags = clap::kAudioPortIsMain;
      info->channelCount = static_cast<uint32_t>(self->channels_);
      // One channel is reported as mono, any other count as stereo.
      info->portType = self->channels_ == 1 ? clap::kPortMono : clap::kPortStereo;
      info->inPlacePair = 0;
      return true;
    }};

// One MIDI input, for the control changes the effect maps to parameters.
const clap::PluginNotePorts ClapPlugin::kNotePorts{
    [](const clap::Plugin* plugin, bool isInput) -> uint32_t {
      // Only the input side has a note port.
      return From(plugin) != nullptr && isInput ? 1 : 0;
    },
    [](const clap::Plugin* plugin, uint32_t index, bool isInput, clap::NotePortInfo* info) {
      if (From(plugin) == nullptr || index != 0 || !isInput || info == nullptr) return false;
      std::memset(info, 0, sizeof(*info));
      info->supportedDialects = clap::kNoteDialectMidi;
      info->preferredDialect = clap::kNoteDialectMidi;
      std::strcpy(info->name, "MIDI In");
      return true;
    }};

const clap::PluginParams ClapPlugin::kParams{
    [](const clap::Plugin* plugin) -> uint32_t {
      CLAP_SELF;
      return self != nullptr ? self->params_.Count() : 0;
    },
    [](const clap::Plugin* plugin, uint32_t index, clap::ParamInfo* info) {
      CLAP_SELF;
      return self != nullptr && self->params_.Info(index, info);
    },
    [](const clap::Plugin* plugin, clap::Id id, double* value) {
      CLAP_SELF;
      return self != nullptr && self->params_.Value(id, value);
    },
    [](const clap::Plugin* plugin, clap::Id id, double value, char* out, uint32_t capacity) {
      CLAP_SELF;
      return self != nullptr && self->params_.ValueToText(id, value, out, capacity);
    },
    [](const clap::Plugin* plugin, clap::Id id, const char* text, double* value) {
      CLAP_SELF;
      return self != nullptr && self->params_.TextToValue(id, text, value);
    },
    [](const clap::Plugin* plugin, const clap::InputEvents* in, const clap::OutputEvents* out) {
      CLAP_SELF;
      if (self == nullptr) return;
      // flush runs outside Process: parameter events apply at once, then pending editor notices go
      // to out.
      uint32_t count = in != nullptr && in->size != nullptr ? in->size(in) : 0;
      for (uint32_t i = 0; i < count; ++i) {
        const clap::EventHeader* event = in->get(in, i);
        // MIDI is skipped here, so controller messages are taken only inside Process, where their
        // frame is known.
        if (event != nullptr && event->type != clap::kEventMidi) self->ApplyEvent(event);
      }
      self->PushEditorChanges(out);
    }};

const clap::PluginState ClapPlugin::kState{
    [](const clap::Plugin* plugin, const clap::OStream* stream) {
      CLAP_SELF;
      return self != nullptr && self->Save(stream);
    },
    [](const clap::Plugin* plugin, const clap::IStream* stream) {
      CLAP_SELF;
      return self != nullptr && self->Load(stream);
    }};

const clap::PluginLatency ClapPlugin::kLatency{[](const clap::Plugin* plugin) -> uint32_t {
  CLAP_SELF;
  // A negative latency from the processor is reported as 0.
  return self != nullptr ? static_cast<uint32_t>(std::max(0, self->plug_->Latency())) : 0;
}};

const clap::PluginGui ClapPlugin::kGui{
    [](const clap::Plugin* plugin, const char* api, bool isFloating) {
      CLAP_SELF;
      // Only an embedded window of this platform's one API is offered.
      return self != nullptr && self->makeEditor_ != nullptr && !isFloating &&
             SameText(api, kWindowApi);
    },
    [](const clap::Plugin* plugin, const char** api, bool* isFloating) {
      CLAP_SELF;
      if (self == nullptr || self->makeEditor_ == nullptr || api == nullptr ||
          isFloating == nullptr) {
        return false;
      }
      *api = kWindowApi;
      *isFloating = false;
      return true;
    },
    [](const clap::Plugin* plugin, const char* api, bool isFloating) {
      CLAP_SELF;
      return self != nullptr && self->GuiCreate(api, isFloating);
    },
    [](const clap::Plugin* plugin) {
      CLAP_SELF;
      if (self != nullptr) self->GuiDestroy();
    },
    // The editor draws at its own pixel size.
    [](const clap::Plugin*, double) { return false; },
    [](const clap::Plugin* plugin, uint32_t* width, uint32_t* height) {
      CLAP_SELF;
      return self != nullptr && self->editor_ != nullptr && self->EditorSize(width, height);
    },
    [](const clap::Plugin*) { return false; },
    [](const clap::Plugin*, clap::GuiResizeHints*) { return false; },
    [](const clap::Plugin*, uint32_t*, uint32_t*) { return false; },
    [](const clap::Plugin* plugin, uint32_t width, uint32_t height) {
      // The editor has a fixed size, so setSize succeeds only when the host asks for exactly the
      // current size, such as 600x400 when it is 600x400.
      CLAP_SELF;
      uint32_t w = 0;
      uint32_t h = 0;
      return self != nullptr && self->EditorSize(&w, &h) && w == width && h == height;
    },
    [](const clap::Plugin* plugin, const clap::Window* window) {
      CLAP_SELF;
      return self != nullptr && self->GuiSetParent(window);
    },
    [](const clap::Plugin*, const clap::Window*) { return false; },
    [](const clap::Plugin*, const char*) {},
    [](const clap::Plugin* plugin) {
      // Showing needs no work here: it succeeds while an editor exists; hide below does the same.
      CLAP_SELF;
      return self != nullptr && self->editor_ != nullptr;
    },
    [](const clap::Plugin* plugin) {
      CLAP_SELF;
      return self != nullptr && self->editor_ != nullptr;
    }};

const clap::PluginTimerSupport ClapPlugin::kTimerSupport{
    [](const clap::Plugin* plugin, clap::Id timerId) {
      CLAP_SELF;
      // Only the timer registered in JoinHostRunLoop idles the editor; other timer ids are
      // ignored.
      if (self != nullptr && self->editor_ != nullptr && timerId == self->timerId_) {
        self->editor_->IdleEditorWindow();
      }
    }};

// The editor's input is waiting: the tick reads and answers it at once
// rather than at the next timer.
const clap::PluginPosixFdSupport ClapPlugin::kPosixFdSupport{
    [](const clap::Plugin* plugin, int fd, uint32_t) {
      CLAP_SELF;
      // fd_ is -1 when nothing is registered, so the fd >= 0 test keeps a negative descriptor from
      // matching it.
      if (self != nullptr && self->editor_ != nullptr && fd >= 0 && fd == self->fd_) {
        self->editor_->IdleEditorWindow();
      }
    }};

ClapPlugin::ClapPlugin(const clap::Host* host, const clap::PluginDescriptor* descriptor,
                       int channels, std::unique_ptr<IProcessorBase> plug,
                       PluginEditorMaker makeEditor)
    : host_(host),
      channels_(channels),
      plug_(std::move(plug)),
      params_(*plug_),
      makeEditor_(makeEditor) {
  IProcessorBase& p = *plug_;
  // Connected first, so the processor's notices from the steps below reach this object.
  p.SetHost(this);
  // The channels past the layout's read silence and write nowhere.
  p.ConnectInputs(0, channels_, true);
  // The counts past the layout: 2 channels on a 4-input processor leave inputs 2 and 3
  // unconnected.
  p.ConnectInputs(channels_, p.NInputs() - channels_, false);
  p.ConnectOutputs(0, channels_, true);
  p.ConnectOutputs(channels_, p.NOutputs() - channels_, false);
  // A processor with no editor size offers no editor: Extension and the GUI functions all test
  // makeEditor_.
  if (p.EditorWidth() <= 0 || p.EditorHeight() <= 0) makeEditor_ = nullptr;

  record_.desc = descriptor;
  // Every function of the record finds this object through this pointer, by From.
  record_.pluginData = this;
  record_.init = [](const clap::Plugin* plugin) {
    CLAP_SELF;
    return self != nullptr && self->Init();
  };
  // The record is a member of the object, so after destroy the host's pointer to it is gone.
  record_.destroy = [](const clap::Plugin* plugin) { delete From(plugin); };
  record_.activate = [](const clap::Plugin* plugin, double rate, uint32_t minFrames,
                        uint32_t maxFrames) {
    CLAP_SELF;
    return self != nullptr && self->Activate(rate, minFrames, maxFrames);
  };
  record_.deactivate = [](const clap::Plugin* plugin) {
    CLAP_SELF;
    if (self != nullptr) self->Deactivate();
  };
  // Processing needs nothing beyond Activate; it succeeds for any live instance.
  record_.startProcessing = [](const clap::Plugin* plugin) { return From(plugin) != nullptr; };
  record_.stopProcessing = [](const clap::Plugin*) {};
  // The effect's time-varying state starts afresh at a resume; a reset asks
  // for no more than that, and the audio thread cannot suspend, so it keeps
  // the sound running.
  record_.reset = [](const clap::Plugin*) {};
  record_.process = [](const clap::Plugin* plugin, const clap::Process* process) -> int32_t {
    CLAP_SELF;
    return self != nullptr ? self->Process(process) : clap::kProcessError;
  };
  record_.getExtension = [](const clap::Plugin* plugin, const char* id) -> const void* {
    CLAP_SELF;
    return self != nullptr ? self->Extension(id) : nullptr;
  };
  record_.onMainThread = [](const clap::Plugin*) {};
}

ClapPlugin::~ClapPlugin() {
  // The editor goes first, releasing the host timer and descriptor while the processor still
  // exists; the processor is then deactivated if the host skipped deactivate, and only then
  // released.
  GuiDestroy();
  if (active_) plug_->SetActive(false);
  plug_.reset();
}

ClapPlugin* ClapPlugin::From(const clap::Plugin* plugin) {
  // A null record gives null, and every function of the tables checks for that.
  return plugin != nullptr ? static_cast<ClapPlugin*>(plugin->pluginData) : nullptr;
}

template <typename T>
const T* ClapPlugin::HostExtension(const char* id) const {
  if (host_ == nullptr || host_->getExtension == nullptr) return nullptr;
  // Null when the host has no getExtension or does not offer the id; each user checks both the
  // table and the function pointer.
  return static_cast<const T*>(host_->getExtension(host_, id));
}

bool ClapPlugin::Init() {
  // Fetched once here; NotifyParamChange, EndParamGesture and Load use it when it is not null.
  hostParams_ = HostExtension<clap::HostParams>(clap::kExtParams);
  // The timer and descriptor tables are fetched only where the editor joins the host's run loop,
  // which is not the case on Windows.
  if (kEditorJoinsHostRunLoop) {
    hostTimers_ = HostExtension<clap::HostTimerSupport>(clap::kExtTimerSupport);
    hostFds_ = HostExtension<clap::HostPosixFdSupport>(clap::kExtPosixFdSupport);
  }
  // As a VST host's open does: every parameter reacts once.
  plug_->ResetAllParameters();
  return true;
}

bool ClapPlugin::Activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames) {
  // !(sampleRate > 0.0) also refuses NaN; a second activate without deactivate fails, as does
  // maxFrames 0 or minFrames above maxFrames.
  if (active_ || !(sampleRate > 0.0) || maxFrames < 1 || minFrames > maxFrames) return false;
  plug_->ChangeSampleRate(sampleRate);
  // maxFrames is capped at 2^30 so that the int conversion cannot overflow.
  plug_->ChangeBlockSize(static_cast<int>(std::min<uint32_t>(maxFrames, 1u << 30)));
  plug_->SetActive(true);
  active_ = true;
  return true;
}

void ClapPlugin::Deactivate() {
  if (!active_) return;
  plug_->SetActive(false);
  active_ = false;
}

const void* ClapPlugin::Extension(const char* id) const {
  // Editor-related extensions below are offered only when an editor can be built.
  if (SameText(id, clap::kExtAudioPorts)) return &kAudioPorts;
  if (SameText(id, clap::kExtNotePorts)) return &kNotePorts;
  if (SameText(id, clap::kExtParams)) return &kParams;
  if (SameText(id, clap::kExtState)) return &kState;
  if (SameText(id, clap::kExtLatency)) return &kLatency;
  if (makeEditor_ != nullptr && SameText(id, clap::kExtGui)) return &kGui;
  if (makeEditor_ != nullptr && SameText(id, clap::kExtTimerSupport)) return &kTimerSupport;
  if (makeEditor_ != nullptr && SameText(id, clap::kExtPosixFdSupport)) return &kPosixFdSupport;
  return nullptr;
}

bool ClapPlugin::OnAudioThread() const {
  // Acquire pairs with Process's release stores: true only on the thread that is running Process,
  // between its start and its end.
  return processingThread_.load(std::memory_order_acquire) == CurrentThread();
}

// ---- Processing ----

int32_t ClapPlugin::Process(const clap::Process* process) {
  if (process == nullptr || !active_) return clap::kProcessError;
  const uint32_t frames = process->framesCount;
  const clap::AudioBuffer* in = process->audioInputsCount > 0 ? process->audioInputs : nullptr;
  clap::AudioBuffer* out = process->audioOutputsCount > 0 ? process->audioOutputs : nullptr;
  const auto channels = static_cast<uint32_t>(channels_);
  // Fewer buffer channels than the layout, or a frame count beyond int, fail the block; extra host
  // channels are left untouched.
  if (in == nullptr || out == nullptr || in->channelCount < channels ||
      out->channelCount < channels || frames > 0x7fffffffu) {
    return clap::kProcessError;
  }
  // A null data32 on the output selects 64-bit samples for both sides.
  const bool wide = out->data32 == nullptr;
  if (wide ? (out->data64 == nullptr || in->data64 == nullptr) : in->data32 == nullptr) {
    return clap::kProcessError;
  }
  for (int c = 0; c < channels_; ++c) {
    if (wide ? (in->data64[c] == nullptr || out->data64[c] == nullptr)
             : (in->data32[c] == nullptr || out->data32[c] == nullptr)) {
      return clap::kProcessError;
    }
  }

  // Marks this thread as the audio thread, so notices raised while events apply go into the output
  // list instead of the editor bit sets.
  processingThread_.store(CurrentThread(), std::memory_order_release);
  const clap::OutputEvents* outEvents =
      process->outEvents != nullptr && process->outEvents->tryPush != nullptr ? process->outEvents
                                                                              : nullptr;
  // NotifyParamChange reads processOut_ and spanStart_ to push values timed at the start of the
  // current span.
  processOut_ = outEvents;
  spanStart_ = 0;
  // Editor notices gathered since the last process or flush go out first, at time 0.
  PushEditorChanges(outEvents);

  // Runs frames [from, to) by offsetting each channel pointer; an empty or reversed span does
  // nothing.
  auto run = [&](uint32_t from, uint32_t to) {
    if (to <= from) return;
    const int n = static_cast<int>(to - from);
    if (wide) {
      double* ins[2] = {};
      double* outs[2] = {};
      for (int c = 0; c < channels_; ++c) {
        ins[c] = in->data64[c] + from;
        outs[c] = out->data64[c] + from;
      }
      plug_->ProcessDoubleBlock(ins, outs, n);
    } else {
      float* ins[2] = {};
      float* outs[2] = {};
      for (int c = 0; c < channels_; ++c) {
        ins[c] = in->data32[c] + from;
        outs[c] = out->data32[c] + from;
      }
      plug_->ProcessFloatBlock(ins, outs, n, false);
    }
  };

  const clap::InputEvents* events = process->inEvents;
  const uint32_t count = events != nullptr && events->size != nullptr && events->get != nullptr
                             ? events->size(events)
                             : 0;
  uint32_t position = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const clap::EventHeader* event = events->get(events, i);
    if (event == nullptr) continue;
    // An event at or past the end still acts on the block's last frame;
    // one earlier than the last keeps its place behind it.
    uint32_t time = frames > 0 ? std::min(event->time, frames - 1) : 0;
    // max keeps spans in order: with 256 frames, events stamped 40, 10 and 300 act at 40, 40 and
    // 255, so no span runs backwards.
    time = std::max(time, position);
    // Audio before the event runs with the old values; the event then applies, and the next span
    // starts at its time.
    run(position, time);
    position = time;
    spanStart_ = position;
    ApplyEvent(event);
  }
  run(position, frames);

  // Every output channel is reported as varying.
  out->constantMask = 0;
  processOut_ = nullptr;
  // Cleared so that later notices on this thread go to the editor bit sets.
  processingThread_.store(0, std::memory_order_release);
  return clap::kProcessContinue;
}

void ClapPlugin::ApplyEvent(const clap::EventHeader* event) {
  // Events of other spaces are ignored; each size check keeps a shorter event from being read as a
  // longer type.
  if (event->spaceId != clap::kCoreEventSpace) return;
  if (event->type == clap::kEventParamValue && event->size >= sizeof(clap::EventParamValue)) {
    const auto* change = reinterpret_cast<const clap::EventParamValue*>(event);
    double normalized = 0.0;
    if (params_.Normalized(change->paramId, change->value, &normalized)) {
      plug_->SetParameterNormalized(static_cast<int>(change->paramId), normalized,
                                    HostNotice::kNone);
    }
  } else if (event->type == clap::kEventMidi && event->size >= sizeof(clap::EventMidi)) {
    const auto* midi = reinterpret_cast<const clap::EventMidi*>(event);
    // The three raw bytes are queued; the surrounding span split in Process has already placed
    // this at the event's frame.
    plug_->QueueMidiMessage({0, midi->data[0], midi->data[1], midi->data[2]});
  }
}

// ---- What the plug-in tells its host ----

// On the audio thread the notices come from MIDI controllers the effect
// maps: the host hears of them as values it must not record. Elsewhere they
// come from the editor and wait for the next process or flush.
void ClapPlugin::BeginParamGesture(int paramIndex) {
  if (OnAudioThread()) return;
  // fetch_or lets the editor mark several parameters between blocks; PushEditorChanges takes them
  // all at once.
  editorBegins_.fetch_or(Bit(paramIndex), std::memory_order_acq_rel);
}

void ClapPlugin::NotifyParamChange(int paramIndex, double) {
  if (OnAudioThread()) {
    double value = 0.0;
    // The value sent is read back from the parameter and timed at the start of the current span.
    if (processOut_ != nullptr && params_.Value(static_cast<clap::Id>(paramIndex), &value)) {
      PushValue(processOut_, spanStart_, clap::kEventDontRecord, paramIndex, value);
    }
    return;
  }
  // requestFlush lets the host collect the change through flush when no process call is running.
  editorChanges_.fetch_or(Bit(paramIndex), std::memory_order_acq_rel);
  if (hostParams_ != nullptr && hostParams_->requestFlush != nullptr) {
    hostParams_->requestFlush(host_);
  }
}

void ClapPlugin::EndParamGesture(int paramIndex) {
  if (OnAudioThread()) return;
  editorEnds_.fetch_or(Bit(paramIndex), std::memory_order_acq_rel);
  if (hostParams_ != nullptr && hostParams_->requestFlush != nullptr) {
    hostParams_->requestFlush(host_);
  }
}

void ClapPlugin::PushEditorChanges(const clap::OutputEvents* out) {
  if (out == nullptr || out->tryPush == nullptr) return;
  // exchange empties each set as it reads it, so a notice is sent once; a bit set after its word
  // is read waits for the next call.
  const uint64_t begins = editorBegins_.exchange(0, std::memory_order_acq_rel);
  const uint64_t changes = editorChanges_.exchange(0, std::memory_order_acq_rel);
  const uint64_t ends = editorEnds_.exchange(0, std::memory_order_acq_rel);
  // Per parameter the order is begin, value, end, so a whole gesture gathered in one interval
  // still arrives in order.
  for (int i = 0; i < plug_->NParams() && i < kMaxParams; ++i) {
    const uint64_t bit = Bit(i);
    if ((begins & bit) != 0) PushGesture(out, clap::kEventParamGestureBegin, i);
    double value = 0.0;
    if ((changes & bit) != 0 && params_.Value(static_cast<clap::Id>(i), &value)) {
      PushValue(out, 0, 0, i, value);
    }
    if ((ends & bit) != 0) PushGesture(out, clap::kEventParamGestureEnd, i);
  }
}

// ---- State: the bytes of the VST 2.4 chunk ----

bool ClapPlugin::Save(const clap::OStream* stream) {
  if (stream == nullptr || stream->write == nullptr) return false;
  void* data = nullptr;
  // The lock is held until return, across the writes of the buffer the processor handed out.
  PlugLock lock(plug_->Mutex());
  const int size = plug_->GetStateForHost(false, &data);
  if (size <= 0 || data == nullptr) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  int64_t written = 0;
  // A host may take part of the buffer per call; the loop resumes where the last write stopped and
  // fails on 0 or an error.
  while (written < size) {
    const int64_t n = stream->write(stream, bytes + written, static_cast<uint64_t>(size - written));
    if (n <= 0) return false;
    written += n;
  }
  return true;
}

bool ClapPlugin::Load(const clap::IStream* stream) {
  if (stream == nullptr || stream->read == nullptr) return false;
  // A state is a few hundred bytes; a stream that never ends is refused.
  constexpr size_t kMaxState = 1 << 20;
  std::vector<uint8_t> bytes;
  try {
    uint8_t buffer[4096];
    for (;;) {
      const int64_t n = stream->read(stream, buffer, sizeof(buffer));
      // A read reporting more than was asked counts as an error.
      if (n < 0 || n > static_cast<int64_t>(sizeof(buffer))) return false;
      if (n == 0) break;
      // The cap allows exactly 256 full reads of 4096 bytes (1 << 20); one byte more fails.
      if (bytes.size() + static_cast<size_t>(n) > kMaxState) return false;
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (bytes.empty()) return false;
  // Only a result of 1 from the processor counts as loaded; an empty stream fails before this.
  if (plug_->SetStateFromHost(false, bytes.data(), static_cast<int>(bytes.size())) != 1) {
    return false;
  }
  if (hostParams_ != nullptr && hostParams_->rescan != nullptr) {
    // After a load every value may have changed, so the host is asked to read them all again.
    hostParams_->rescan(host_, clap::kParamRescanValues);
  }
  return true;
}

// ---- The editor ----

bool ClapPlugin::EditorSize(uint32_t* width, uint32_t* height) const {
  // Before an editor exists, its size comes from the processor.
  if (width == nullptr || height == nullptr || makeEditor_ == nullptr) return false;
  *width = static_cast<uint32_t>(editor_ != nullptr ? editor_->Width() : plug_->EditorWidth());
  *height = static_cast<uint32_t>(editor_ != nullptr ? editor_->Height() : plug_->EditorHeight());
  return true;
}

bool ClapPlugin::GuiCreate(const char* api, bool isFloating) {
  // A second create while an editor exists fails.
  if (makeEditor_ == nullptr || isFloating || !SameText(api, kWindowApi) || editor_ != nullptr) {
    return false;
  }
  // No exception may reach the host: an editor that cannot be built is none.
  try {
    std::unique_ptr<IEditorBase> editor = makeEditor_(*plug_);
    if (editor == nullptr) return false;
    // Set up before the editor is kept, so an exception leaves editor_ unchanged.
    editor->FollowParameters();
    editor_ = std::move(editor);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool ClapPlugin::GuiSetParent(const clap::Window* window) {
  if (editor_ == nullptr || window == nullptr || !SameText(window->api, kWindowApi)) return false;
#if defined(_WIN32)
  void* parent = window->win32;
#else
  // An X11 window id is an integer; it is carried as a pointer to OpenEditorWindow.
  void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(window->x11));
#endif
  // Any earlier registration is dropped first, so a reparented editor holds one timer and one
  // descriptor at most.
  LeaveHostRunLoop();
  if (parent == nullptr || editor_->OpenEditorWindow(parent) == nullptr) return false;
  JoinHostRunLoop();
  return true;
}

// The host's timer repaints and its watch on the editor's connection reads
// input as it comes; either one the host lacks or refuses, the editor's own
// thread makes up for.
void ClapPlugin::JoinHostRunLoop() {
  if (hostTimers_ != nullptr && hostTimers_->registerTimer != nullptr) {
    clap::Id id = clap::kInvalidId;
    // When the host refuses, timerId_ stays kInvalidId from LeaveHostRunLoop, so onTimer matches
    // no id.
    if (hostTimers_->registerTimer(host_, kTimerPeriodMs, &id)) timerId_ = id;
  }
  // An editor with no descriptor returns a negative number, and then nothing is registered.
  const int fd = editor_->EventFd();
  if (fd >= 0 && hostFds_ != nullptr && hostFds_->registerFd != nullptr &&
      hostFds_->registerFd(host_, fd, clap::kFdRead)) {
    fd_ = fd;
  }
}

void ClapPlugin::LeaveHostRunLoop() {
  if (timerId_ != clap::kInvalidId && hostTimers_ != nullptr &&
      hostTimers_->unregisterTimer != nullptr) {
    hostTimers_->unregisterTimer(host_, timerId_);
  }
  // Reset whether or not unregistering ran, so a stale id never idles the editor.
  timerId_ = clap::kInvalidId;
  if (fd_ >= 0 && hostFds_ != nullptr && hostFds_->unregisterFd != nullptr) {
    hostFds_->unregisterFd(host_, fd_);
  }
  fd_ = -1;
}

void ClapPlugin::GuiDestroy() {
  // Runs even without an editor, since the destructor calls GuiDestroy unconditionally.
  LeaveHostRunLoop();
  if (editor_ == nullptr) return;
  editor_->CloseEditorWindow();
  editor_.reset();
}
