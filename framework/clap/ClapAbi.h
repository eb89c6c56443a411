/*
 * Declares the records through which a host and this plug-in talk: the exported entry, the
 * factory, the plugin and host records of function pointers, the event and audio structures of a
 * process call, and extension tables fetched by string id. A host reaches the factory through
 * PluginEntry, creates a Plugin, and drives it through its function pointers and through Process
 * records that carry audio buffers and event lists. Every function pointer takes its own record
 * first, so an implementation finds its state through fields such as pluginData or ctx. Static
 * assertions at the end pin the sizes on 32- and 64-bit targets.
 */
#pragma once
// The CLAP binary interface as this project uses it: plain records of data
// and function pointers, found by string ids. The records' layouts are fixed
// by field order and natural alignment; the names are our own.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
// On 32-bit Windows every callback is declared with the C convention explicitly, so both sides
// agree whatever default a compiler is set to; elsewhere the macro is empty.
#define CLAP_CALL __cdecl
#else
#define CLAP_CALL
#endif

namespace clap {

using Id = uint32_t;
// All 32 bits set: the id meaning none assigned, as for a timer the host did not register.
constexpr Id kInvalidId = 0xFFFFFFFFu;
// Byte sizes of the fixed character arrays in the info records; a writer must keep the terminator
// inside them.
constexpr int kNameSize = 256;
constexpr int kPathSize = 1024;

struct Version {
  uint32_t major;
  uint32_t minor;
  uint32_t revision;
};
constexpr Version kVersion{1, 2, 10};
// Only the major number decides: any 1.x.y is accepted, a 0.x.y is not, and minor and revision are
// ignored.
constexpr bool VersionIsCompatible(const Version& v) {
  return v.major >= 1;
}

struct Host;
struct Plugin;

// The one record a module exports; init receives the module's path and getFactory is asked by id,
// such as kPluginFactoryId.
struct PluginEntry {
  Version version;
  bool(CLAP_CALL* init)(const char* pluginPath);
  void(CLAP_CALL* deinit)();
  const void*(CLAP_CALL* getFactory)(const char* factoryId);
};

inline constexpr char kPluginFactoryId[] = "clap.plugin-factory";

struct PluginDescriptor {
  Version version;
  const char* id;
  const char* name;
  const char* vendor;
  const char* url;
  const char* manualUrl;
  const char* supportUrl;
  const char* versionText;
  const char* description;
  const char* const* features;
};

struct PluginFactory {
  uint32_t(CLAP_CALL* getPluginCount)(const PluginFactory* factory);
  const PluginDescriptor*(CLAP_CALL* getPluginDescriptor)(const PluginFactory* factory,
                                                          uint32_t index);
  const Plugin*(CLAP_CALL* createPlugin)(const PluginFactory* factory, const Host* host,
                                         const char* pluginId);
};

// The host's side: getExtension returns one of the host tables below as const void*, which the
// caller casts by the id it asked for, as ClapPlugin::HostExtension does.
struct Host {
  Version version;
  void* hostData;
  const char* name;
  const char* vendor;
  const char* url;
  const char* versionText;
  const void*(CLAP_CALL* getExtension)(const Host* host, const char* extensionId);
  void(CLAP_CALL* requestRestart)(const Host* host);
  void(CLAP_CALL* requestProcess)(const Host* host);
  void(CLAP_CALL* requestCallback)(const Host* host);
};

// ---- Events ----

constexpr uint16_t kCoreEventSpace = 0;
// Only these four event types are named; their values are fixed by the binary interface and must
// not be renumbered.
enum EventType : uint16_t {
  kEventParamValue = 5,
  kEventParamGestureBegin = 7,
  kEventParamGestureEnd = 8,
  kEventMidi = 10,
};
// Bit flags on an event; ClapPlugin sets kEventDontRecord on values that arise on the audio
// thread.
enum EventFlags : uint32_t { kEventIsLive = 1, kEventDontRecord = 2 };

// Leads every event: size is the whole event's byte count and time its frame offset within the
// block; readers check size before casting to a longer event type. 4+4+2+2+4 = 16 bytes.
struct EventHeader {
  uint32_t size;
  uint32_t time;
  uint16_t spaceId;
  uint16_t type;
  uint32_t flags;
};

// On 64-bit: header 0-16, paramId 16-20, padding, cookie 24-32, noteId 32-36, portIndex, channel
// and key 36-42, padding, value 48-56, for 56 bytes.
struct EventParamValue {
  EventHeader header;
  Id paramId;
  void* cookie;
  int32_t noteId;
  int16_t portIndex;
  int16_t channel;
  int16_t key;
  double value;
};

struct EventParamGesture {
  EventHeader header;
  Id paramId;
};

// 16-byte header, 2-byte port and 3 raw MIDI bytes make 21, padded to 24 by the header's 4-byte
// alignment.
struct EventMidi {
  EventHeader header;
  uint16_t portIndex;
  uint8_t data[3];
};

// A list owned by the host: size and get take the list itself, whose ctx holds the host's state;
// ClapPlugin reads events 0..size-1 and skips null ones.
struct InputEvents {
  void* ctx;
  uint32_t(CLAP_CALL* size)(const InputEvents* list);
  const EventHeader*(CLAP_CALL* get)(const InputEvents* list, uint32_t index);
};

// tryPush reports through its result whether the host took the event; ClapPlugin does not check
// it.
struct OutputEvents {
  void* ctx;
  bool(CLAP_CALL* tryPush)(const OutputEvents* list, const EventHeader* event);
};

// ---- Processing ----

struct AudioBuffer {
  // One sample pointer per channel, in 32- or 64-bit form; ClapPlugin takes a null data32 on the
  // output as the 64-bit case.
  float** data32;
  double** data64;
  uint32_t channelCount;
  uint32_t latency;
  // One bit per channel marking a channel that holds a single constant value; ClapPlugin clears it
  // after each block.
  uint64_t constantMask;
};

// On 64-bit: steadyTime 8, framesCount 4 plus 4 padding, then three pointers, the two 4-byte
// counts and two more pointers, making 64.
struct Process {
  int64_t steadyTime;
  uint32_t framesCount;
  const void* transport;
  const AudioBuffer* audioInputs;
  AudioBuffer* audioOutputs;
  uint32_t audioInputsCount;
  uint32_t audioOutputsCount;
  const InputEvents* inEvents;
  const OutputEvents* outEvents;
};

// The result of process; ClapPlugin answers kProcessContinue for a processed block and
// kProcessError when the buffers or its state cannot be used.
enum ProcessStatus : int32_t {
  kProcessError = 0,
  kProcessContinue = 1,
  kProcessContinueIfNotQuiet = 2,
  kProcessTail = 3,
  kProcessSleep = 4,
};

// The instance record a host holds; pluginData is the plug-in's own pointer, through which every
// function finds its object. Twelve pointers make 96 bytes on 64-bit and 48 on 32-bit.
struct Plugin {
  const PluginDescriptor* desc;
  void* pluginData;
  bool(CLAP_CALL* init)(const Plugin* plugin);
  void(CLAP_CALL* destroy)(const Plugin* plugin);
  bool(CLAP_CALL* activate)(const Plugin* plugin, double sampleRate, uint32_t minFrames,
                            uint32_t maxFrames);
  void(CLAP_CALL* deactivate)(const Plugin* plugin);
  bool(CLAP_CALL* startProcessing)(const Plugin* plugin);
  void(CLAP_CALL* stopProcessing)(const Plugin* plugin);
  void(CLAP_CALL* reset)(const Plugin* plugin);
  int32_t(CLAP_CALL* process)(const Plugin* plugin, const Process* process);
  const void*(CLAP_CALL* getExtension)(const Plugin* plugin, const char* id);
  void(CLAP_CALL* onMainThread)(const Plugin* plugin);
};

// ---- Extensions ----

inline constexpr char kExtAudioPorts[] = "clap.audio-ports";
// Ids a host passes to getExtension; the returned pointer is cast to the matching table below,
// PluginParams on the plug-in side and HostParams on the host's.
inline constexpr char kExtParams[] = "clap.params";
inline constexpr char kExtState[] = "clap.state";
inline constexpr char kExtGui[] = "clap.gui";
inline constexpr char kExtLatency[] = "clap.latency";
inline constexpr char kExtNotePorts[] = "clap.note-ports";
inline constexpr char kExtTimerSupport[] = "clap.timer-support";
inline constexpr char kExtPosixFdSupport[] = "clap.posix-fd-support";
inline constexpr char kExtLog[] = "clap.log";
inline constexpr char kExtThreadCheck[] = "clap.thread-check";

enum AudioPortFlags : uint32_t { kAudioPortIsMain = 1 };
inline constexpr char kPortStereo[] = "stereo";
inline constexpr char kPortMono[] = "mono";

// On 64-bit: id 4, name 256, flags and channelCount 8 reach 268, padding to 272 for portType,
// pointer to 280, inPlacePair to 284, padded to 288; on 32-bit there is no padding, so 276.
struct AudioPortInfo {
  Id id;
  char name[kNameSize];
  uint32_t flags;
  uint32_t channelCount;
  const char* portType;
  Id inPlacePair;
};

struct PluginAudioPorts {
  uint32_t(CLAP_CALL* count)(const Plugin* plugin, bool isInput);
  bool(CLAP_CALL* get)(const Plugin* plugin, uint32_t index, bool isInput, AudioPortInfo* info);
};

// Bit flags: supportedDialects may combine several, while preferredDialect holds one.
enum NoteDialect : uint32_t {
  kNoteDialectClap = 1,
  kNoteDialectMidi = 2,
  kNoteDialectMidiMpe = 4,
  kNoteDialectMidi2 = 8,
};

struct NotePortInfo {
  Id id;
  uint32_t supportedDialects;
  uint32_t preferredDialect;
  char name[kNameSize];
};

struct PluginNotePorts {
  uint32_t(CLAP_CALL* count)(const Plugin* plugin, bool isInput);
  bool(CLAP_CALL* get)(const Plugin* plugin, uint32_t index, bool isInput, NotePortInfo* info);
};

// Single-bit flags, ORed into ParamInfo::flags: bit 0, bit 5 and bit 16.
enum ParamFlags : uint32_t {
  kParamIsStepped = 1,
  kParamIsAutomatable = 32,
  kParamIsEnum = 65536,
};
enum ParamRescanFlags : uint32_t { kParamRescanValues = 1, kParamRescanText = 2 };

// On 64-bit: 4+4+8 (cookie) +256+1024 = 1296, where minValue starts, and three doubles reach 1320.
struct ParamInfo {
  Id id;
  uint32_t flags;
  void* cookie;
  char name[kNameSize];
  char module[kPathSize];
  double minValue;
  double maxValue;
  double defaultValue;
};

// The values exchanged here are plain, not normalised; flush delivers parameter events while no
// process call is running.
struct PluginParams {
  uint32_t(CLAP_CALL* count)(const Plugin* plugin);
  bool(CLAP_CALL* getInfo)(const Plugin* plugin, uint32_t paramIndex, ParamInfo* info);
  bool(CLAP_CALL* getValue)(const Plugin* plugin, Id paramId, double* value);
  bool(CLAP_CALL* valueToText)(const Plugin* plugin, Id paramId, double value, char* out,
                               uint32_t capacity);
  bool(CLAP_CALL* textToValue)(const Plugin* plugin, Id paramId, const char* text, double* value);
  void(CLAP_CALL* flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

// requestFlush asks the host to call the plug-in's flush; ClapPlugin calls rescan with
// kParamRescanValues after loading a state.
struct HostParams {
  void(CLAP_CALL* rescan)(const Host* host, uint32_t flags);
  void(CLAP_CALL* clear)(const Host* host, Id paramId, uint32_t flags);
  void(CLAP_CALL* requestFlush)(const Host* host);
};

// read gives the number of bytes read, 0 at the end and a negative number on failure;
// ClapPlugin::Load reads it that way.
struct IStream {
  void* ctx;
  int64_t(CLAP_CALL* read)(const IStream* stream, void* buffer, uint64_t size);
};

// write gives the number of bytes taken, which may be fewer than asked; ClapPlugin::Save loops
// until all are written.
struct OStream {
  void* ctx;
  int64_t(CLAP_CALL* write)(const OStream* stream, const void* buffer, uint64_t size);
};

struct PluginState {
  bool(CLAP_CALL* save)(const Plugin* plugin, const OStream* stream);
  bool(CLAP_CALL* load)(const Plugin* plugin, const IStream* stream);
};

struct HostState {
  void(CLAP_CALL* markDirty)(const Host* host);
};

struct PluginLatency {
  uint32_t(CLAP_CALL* get)(const Plugin* plugin);
};

inline constexpr char kWindowApiX11[] = "x11";
inline constexpr char kWindowApiWin32[] = "win32";

// api names which union member holds the window: x11 an integer window id, win32 a window handle.
struct Window {
  const char* api;
  union {
    unsigned long x11;
    void* win32;
    void* ptr;
  };
};

// Three bools, one padding byte and two 4-byte values make 12.
struct GuiResizeHints {
  bool canResizeHorizontally;
  bool canResizeVertically;
  bool preserveAspectRatio;
  uint32_t aspectRatioWidth;
  uint32_t aspectRatioHeight;
};

// Fifteen function pointers, 120 bytes on 64-bit; their order is fixed by the binary interface.
struct PluginGui {
  bool(CLAP_CALL* isApiSupported)(const Plugin* plugin, const char* api, bool isFloating);
  bool(CLAP_CALL* getPreferredApi)(const Plugin* plugin, const char** api, bool* isFloating);
  bool(CLAP_CALL* create)(const Plugin* plugin, const char* api, bool isFloating);
  void(CLAP_CALL* destroy)(const Plugin* plugin);
  bool(CLAP_CALL* setScale)(const Plugin* plugin, double scale);
  bool(CLAP_CALL* getSize)(const Plugin* plugin, uint32_t* width, uint32_t* height);
  bool(CLAP_CALL* canResize)(const Plugin* plugin);
  bool(CLAP_CALL* getResizeHints)(const Plugin* plugin, GuiResizeHints* hints);
  bool(CLAP_CALL* adjustSize)(const Plugin* plugin, uint32_t* width, uint32_t* height);
  bool(CLAP_CALL* setSize)(const Plugin* plugin, uint32_t width, uint32_t height);
  bool(CLAP_CALL* setParent)(const Plugin* plugin, const Window* window);
  bool(CLAP_CALL* setTransient)(const Plugin* plugin, const Window* window);
  void(CLAP_CALL* suggestTitle)(const Plugin* plugin, const char* title);
  bool(CLAP_CALL* show)(const Plugin* plugin);
  bool(CLAP_CALL* hide)(const Plugin* plugin);
};

// registerTimer writes the new id through timerId; the host later calls the plug-in's onTimer with
// that id every periodMs.
struct HostTimerSupport {
  bool(CLAP_CALL* registerTimer)(const Host* host, uint32_t periodMs, Id* timerId);
  bool(CLAP_CALL* unregisterTimer)(const Host* host, Id timerId);
};

struct PluginTimerSupport {
  void(CLAP_CALL* onTimer)(const Plugin* plugin, Id timerId);
};

// ORed together: one descriptor may be watched for reading and writing at once.
enum PosixFdFlags : uint32_t { kFdRead = 1, kFdWrite = 2, kFdError = 4 };

struct HostPosixFdSupport {
  bool(CLAP_CALL* registerFd)(const Host* host, int fd, uint32_t flags);
  bool(CLAP_CALL* modifyFd)(const Host* host, int fd, uint32_t flags);
  bool(CLAP_CALL* unregisterFd)(const Host* host, int fd);
};

struct PluginPosixFdSupport {
  void(CLAP_CALL* onFd)(const Plugin* plugin, int fd, uint32_t flags);
};

// The layouts the binary interface fixes, checked where the sizes are known.
static_assert(sizeof(Version) == 12);
static_assert(sizeof(EventHeader) == 16);
static_assert(sizeof(EventParamGesture) == 20);
static_assert(sizeof(EventMidi) == 24);
static_assert(sizeof(NotePortInfo) == 268);
static_assert(sizeof(ParamInfo) == 1320);
static_assert(sizeof(GuiResizeHints) == 12);
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
// Version's 12 bytes pad to 16 before three 8-byte pointers, making 40; on 32-bit 12+12 = 24.
static_assert(sizeof(PluginEntry) == 40);
// 12 bytes padded to 16, plus nine 8-byte pointers, make 88.
static_assert(sizeof(PluginDescriptor) == 88);
static_assert(sizeof(Host) == 88);
static_assert(sizeof(Plugin) == 96);
static_assert(sizeof(Process) == 64);
static_assert(sizeof(AudioBuffer) == 32);
// Traced field by field above the struct.
static_assert(sizeof(EventParamValue) == 56);
static_assert(sizeof(AudioPortInfo) == 288);
static_assert(sizeof(PluginGui) == 120);
static_assert(offsetof(ParamInfo, minValue) == 1296);
#else
static_assert(sizeof(PluginEntry) == 24);
static_assert(sizeof(PluginDescriptor) == 48);
static_assert(sizeof(Host) == 48);
static_assert(sizeof(Plugin) == 48);
static_assert(sizeof(Process) == 40);
static_assert(sizeof(AudioBuffer) == 24);
static_assert(sizeof(EventParamValue) == 48);
static_assert(sizeof(AudioPortInfo) == 276);
#endif

}  // namespace clap
