/*
 * Declares, independently of any SDK header, the VST 3 types the binding passes across the module
 * boundary: result codes, 16-byte identifiers, plain records and interfaces. The records are
 * pinned to fixed sizes by static_assert. Each interface is a chain of pure virtual methods whose
 * slot numbers a host's calls depend on. An object is reached as FUnknown and asked for another
 * interface by passing one of the k…Iid values to queryInterface. Its lifetime follows addRef and
 * release. MakeUid and Uid::Is are the only code that runs; nothing here keeps state.
 */
#pragma once
// The VST 3 interfaces the binding and its test host use, as our own
// declarations: structs of pure virtual methods in the published slot order
// (the vtable is the ABI), records with their measured sizes, identifiers as
// four words laid out per platform. Names follow the published ones so the
// code reads against the format's documentation.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32)
// Only 32-bit x86 Windows honours __stdcall, and 64-bit Windows compilers ignore it. Every method
// carries VST3_CALL so that caller and callee agree on the calling convention.
#define VST3_CALL __stdcall
#else
#define VST3_CALL
#endif

namespace vst3 {

using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using TBool = std::uint8_t;
using tresult = std::int32_t;
using char16 = char16_t;
using ParamID = uint32;
using ParamValue = double;
using SpeakerArrangement = uint64;

// kResultOk and kResultTrue share 0, so one test covers both. kResultFalse is a "no" answer, not
// an error.
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = 0;
constexpr tresult kResultFalse = 1;
#if defined(_WIN32)
// The error codes differ by platform, so compare against these names and never against literal
// numbers.
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002);
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057);
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001);
#else
constexpr tresult kNoInterface = -1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
#endif

// An interface or class identifier: 16 bytes, compared raw.
struct Uid {
  // Raw bytes with no terminator. They are not text and must not be printed or copied as a string.
  char bytes[16];
  bool Is(const char* other) const {
    // A null pointer never matches. Otherwise exactly 16 bytes of other are read, so it must point
    // to at least that many.
    return other != nullptr && std::memcmp(bytes, other, sizeof bytes) == 0;
  }
};

// The four published words in the platform's byte order: Windows keeps a
// GUID's little-endian first fields, everyone else is big-endian throughout.
constexpr Uid MakeUid(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
  // Zero-initialised so the function stays usable in constant expressions.
  Uid u{};
  auto put = [&u](int at, uint32 word) {
    // Writes a word high byte first. For example, 0x11223344 becomes 11 22 33 44 at bytes at to
    // at+3.
    for (int i = 0; i < 4; ++i) u.bytes[at + i] = static_cast<char>((word >> (24 - 8 * i)) & 0xFF);
  };
#if defined(_WIN32)
  // On Windows, l1 = 0x11223344 becomes bytes 44 33 22 11. l2 = 0x55667788 then becomes 66 55 88
  // 77: each 16-bit half is stored low byte first.
  for (int i = 0; i < 4; ++i) u.bytes[i] = static_cast<char>((l1 >> (8 * i)) & 0xFF);
  u.bytes[4] = static_cast<char>((l2 >> 16) & 0xFF);
  u.bytes[5] = static_cast<char>((l2 >> 24) & 0xFF);
  u.bytes[6] = static_cast<char>(l2 & 0xFF);
  u.bytes[7] = static_cast<char>((l2 >> 8) & 0xFF);
#else
  put(0, l1);
  put(4, l2);
#endif
  // The last two words are big-endian on every platform. Elsewhere, the same l1 and l2 as above
  // give 11 22 33 44 55 66 77 88.
  put(8, l3);
  put(12, l4);
  return u;
}

// Each identifier is computed at compile time from its four words. A wrong word or order shows up
// only as a failed queryInterface at run time.
inline constexpr Uid kFUnknownIid = MakeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
inline constexpr Uid kPluginBaseIid = MakeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
inline constexpr Uid kPluginFactoryIid = MakeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
inline constexpr Uid kPluginFactory2Iid = MakeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
inline constexpr Uid kPluginFactory3Iid = MakeUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
inline constexpr Uid kComponentIid = MakeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
inline constexpr Uid kAudioProcessorIid = MakeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
inline constexpr Uid kProcessContextRequirementsIid =
    MakeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
inline constexpr Uid kConnectionPointIid = MakeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
inline constexpr Uid kEditControllerIid = MakeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
inline constexpr Uid kMidiMappingIid = MakeUid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
inline constexpr Uid kPlugViewIid = MakeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
inline constexpr Uid kEventHandlerIid = MakeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
inline constexpr Uid kTimerHandlerIid = MakeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
inline constexpr Uid kPlugFrameIid = MakeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
inline constexpr Uid kRunLoopIid = MakeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
inline constexpr Uid kComponentHandlerIid = MakeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
inline constexpr Uid kHostApplicationIid = MakeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
inline constexpr Uid kBStreamIid = MakeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
inline constexpr Uid kParameterChangesIid = MakeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
inline constexpr Uid kParamValueQueueIid = MakeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

// ---- Records ----

struct PFactoryInfo {
  // Fixed arrays, each string terminated inside its own field: 64 + 256 + 128 + 4 = 452 bytes.
  char vendor[64];
  char url[256];
  char email[128];
  int32 flags;
};
// A bit of PFactoryInfo::flags. It tells a host that the factory answers the Unicode class
// records.
constexpr int32 kFactoryUnicode = 16;

struct PClassInfo {
  // Holds a Uid's raw bytes, not text.
  char cid[16];
  int32 cardinality;
  char category[32];
  char name[64];
};

// Repeats PClassInfo's four fields in the same order and appends five more: 116 + 4 + 128 + 3 × 64
// = 440 bytes.
struct PClassInfo2 {
  char cid[16];
  int32 cardinality;
  char category[32];
  char name[64];
  uint32 classFlags;
  char subCategories[128];
  char vendor[64];
  char version[64];
  char sdkVersion[64];
};

// Same order as PClassInfo2, but with the name, vendor and version fields as 16-bit units: 52 +
// 128 + 4 + 128 + 3 × 128 = 696 bytes.
struct PClassInfoW {
  char cid[16];
  int32 cardinality;
  char category[32];
  char16 name[64];
  uint32 classFlags;
  char subCategories[128];
  char16 vendor[64];
  char16 version[64];
  char16 sdkVersion[64];
};

// The largest int32, used as a cardinality for a class that allows any number of instances.
constexpr int32 kManyInstances = 0x7FFFFFFF;
constexpr uint32 kDistributable = 1;

// Fixed to int32 so the values fit the record fields and the int32 parameters the methods take.
enum MediaType : int32 { kAudio = 0, kEvent = 1 };
enum BusDirection : int32 { kInput = 0, kOutput = 1 };
constexpr int32 kMainBus = 0;
constexpr uint32 kDefaultActive = 1;

// 3 × 4 + 128 × 2 + 4 + 4 = 276 bytes with no padding, since every field stays 4-byte aligned.
struct BusInfo {
  int32 mediaType;
  int32 direction;
  int32 channelCount;
  char16 name[128];
  int32 busType;
  uint32 flags;
};

struct RoutingInfo {
  int32 mediaType;
  int32 busIndex;
  int32 channel;
};

// A SpeakerArrangement is a bit mask with one bit per speaker: mono sets one bit, stereo two, and
// empty none.
constexpr SpeakerArrangement kSpeakerEmpty = 0;
constexpr SpeakerArrangement kSpeakerMono = 0x80000;
constexpr SpeakerArrangement kSpeakerStereo = 0x3;

// The values of symbolicSampleSize. They also select which union member of AudioBusBuffers a host
// has filled.
constexpr int32 kSample32 = 0;
constexpr int32 kSample64 = 1;

// Three int32 fields take 12 bytes. Four bytes of padding put the double on an 8-byte boundary,
// for 24 in all.
struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  double sampleRate;
};

// On a 64-bit build: 4 bytes of count, 4 of padding, 8 of flags and an 8-byte pointer make 24.
struct AudioBusBuffers {
  int32 numChannels;
  uint64 silenceFlags;
  // Read channelBuffers32 for kSample32 and channelBuffers64 for kSample64. Reading the other
  // member reinterprets the host's buffers.
  union {
    float** channelBuffers32;
    double** channelBuffers64;
  };
};

// Declared only, since ProcessData holds nothing but pointers to them.
class IParameterChanges;
class IEventList;

// Five int32 fields take 20 bytes, followed by seven pointers. On 64-bit that is 20 + 4 padding +
// 56 = 80; on 32-bit it is 20 + 28 = 48.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  void* processContext;
};

// id (4 bytes) and three 128-unit strings (768 bytes) end at 772. stepCount ends at 776, exactly
// where the double must start, so there is no padding.
struct ParameterInfo {
  ParamID id;
  char16 title[128];
  char16 shortTitle[128];
  char16 units[128];
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  int32 unitId;
  int32 flags;
};
// Distinct bits, combined with | in ParameterInfo::flags.
constexpr int32 kCanAutomate = 1;
constexpr int32 kIsList = 8;
constexpr int32 kIsHidden = 16;

// Edges, not sizes: the width is right − left.
struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};

// A compiler that pads any record differently fails here at build time instead of corrupting a
// host's data.
static_assert(sizeof(PFactoryInfo) == 452);
static_assert(sizeof(PClassInfo) == 116);
static_assert(sizeof(PClassInfo2) == 440);
static_assert(sizeof(PClassInfoW) == 696);
static_assert(sizeof(BusInfo) == 276);
static_assert(sizeof(ProcessSetup) == 24);
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(sizeof(ParameterInfo) == 792);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(sizeof(ViewRect) == 16);
static_assert(sizeof(ProcessData) == (sizeof(void*) == 8 ? 80 : 48));

// ---- Interfaces ----
// Objects die through release(); no interface has a virtual destructor, which
// would take a slot.

class FUnknown {
 public:
  // iid points at 16 raw identifier bytes, comparable with Uid::Is. On success the interface
  // pointer is written to obj.
  virtual tresult VST3_CALL queryInterface(const char* iid, void** obj) = 0;
  virtual uint32 VST3_CALL addRef() = 0;
  virtual uint32 VST3_CALL release() = 0;

 protected:
  // Protected, so deleting an object through an interface pointer does not compile.
  ~FUnknown() = default;
};

class PluginBase : public FUnknown {
 public:
  // Slots 3 and 4, after FUnknown's three. Every method added below shifts by the number of slots
  // its bases hold.
  virtual tresult VST3_CALL initialize(FUnknown* context) = 0;
  virtual tresult VST3_CALL terminate() = 0;

 protected:
  ~PluginBase() = default;
};

class IPluginFactory : public FUnknown {
 public:
  // Slots 3 to 6. IPluginFactory2 adds slot 7, and IPluginFactory3 adds slots 8 and 9, so a
  // pointer to a later factory also works as a pointer to an earlier one.
  virtual tresult VST3_CALL getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 VST3_CALL countClasses() = 0;
  virtual tresult VST3_CALL getClassInfo(int32 index, PClassInfo* info) = 0;
  virtual tresult VST3_CALL createInstance(const char* cid, const char* iid, void** obj) = 0;

 protected:
  ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
 public:
  virtual tresult VST3_CALL getClassInfo2(int32 index, PClassInfo2* info) = 0;

 protected:
  ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
 public:
  virtual tresult VST3_CALL getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  virtual tresult VST3_CALL setHostContext(FUnknown* context) = 0;

 protected:
  ~IPluginFactory3() = default;
};

class IBStream : public FUnknown {
 public:
  // The counts come back through the last argument and may be smaller than asked.
  virtual tresult VST3_CALL read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult VST3_CALL write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult VST3_CALL seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult VST3_CALL tell(int64* pos) = 0;

 protected:
  ~IBStream() = default;
};

class IComponent : public PluginBase {
 public:
  // Slot 5, after FUnknown's three and PluginBase's two.
  virtual tresult VST3_CALL getControllerClassId(char* classId) = 0;
  virtual tresult VST3_CALL setIoMode(int32 mode) = 0;
  virtual int32 VST3_CALL getBusCount(int32 type, int32 dir) = 0;
  virtual tresult VST3_CALL getBusInfo(int32 type, int32 dir, int32 index, BusInfo* bus) = 0;
  virtual tresult VST3_CALL getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) = 0;
  virtual tresult VST3_CALL activateBus(int32 type, int32 dir, int32 index, TBool state) = 0;
  virtual tresult VST3_CALL setActive(TBool state) = 0;
  virtual tresult VST3_CALL setState(IBStream* state) = 0;
  virtual tresult VST3_CALL getState(IBStream* state) = 0;

 protected:
  ~IComponent() = default;
};

// Derives from FUnknown directly, so a component that implements it must hand this pointer out
// separately from queryInterface.
class IAudioProcessor : public FUnknown {
 public:
  virtual tresult VST3_CALL setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                               SpeakerArrangement* outputs, int32 numOuts) = 0;
  virtual tresult VST3_CALL getBusArrangement(int32 dir, int32 index, SpeakerArrangement* arr) = 0;
  // Takes kSample32 or kSample64 and answers kResultTrue or kResultFalse.
  virtual tresult VST3_CALL canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 VST3_CALL getLatencySamples() = 0;
  virtual tresult VST3_CALL setupProcessing(ProcessSetup* setup) = 0;
  virtual tresult VST3_CALL setProcessing(TBool state) = 0;
  virtual tresult VST3_CALL process(ProcessData* data) = 0;
  virtual uint32 VST3_CALL getTailSamples() = 0;

 protected:
  ~IAudioProcessor() = default;
};

class IProcessContextRequirements : public FUnknown {
 public:
  virtual uint32 VST3_CALL getProcessContextRequirements() = 0;

 protected:
  ~IProcessContextRequirements() = default;
};

class IMessage : public FUnknown {
 public:
  virtual const char* VST3_CALL getMessageID() = 0;
  virtual void VST3_CALL setMessageID(const char* id) = 0;
  // Typed as FUnknown because the attribute interface is not declared here.
  virtual FUnknown* VST3_CALL getAttributes() = 0;

 protected:
  ~IMessage() = default;
};

class IConnectionPoint : public FUnknown {
 public:
  // The two sides of a component and controller pair call connect on each other, then exchange
  // IMessage objects through notify.
  virtual tresult VST3_CALL connect(IConnectionPoint* other) = 0;
  virtual tresult VST3_CALL disconnect(IConnectionPoint* other) = 0;
  virtual tresult VST3_CALL notify(IMessage* message) = 0;

 protected:
  ~IConnectionPoint() = default;
};

class IParamValueQueue : public FUnknown {
 public:
  virtual ParamID VST3_CALL getParameterId() = 0;
  virtual int32 VST3_CALL getPointCount() = 0;
  virtual tresult VST3_CALL getPoint(int32 index, int32* sampleOffset, ParamValue* value) = 0;
  virtual tresult VST3_CALL addPoint(int32 sampleOffset, ParamValue value, int32* index) = 0;

 protected:
  ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown {
 public:
  virtual int32 VST3_CALL getParameterCount() = 0;
  virtual IParamValueQueue* VST3_CALL getParameterData(int32 index) = 0;
  virtual IParamValueQueue* VST3_CALL addParameterData(const ParamID* id, int32* index) = 0;

 protected:
  ~IParameterChanges() = default;
};

class IComponentHandler : public FUnknown {
 public:
  // A host expects beginEdit, any number of performEdit calls, then endEdit for the same id.
  virtual tresult VST3_CALL beginEdit(ParamID id) = 0;
  virtual tresult VST3_CALL performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult VST3_CALL endEdit(ParamID id) = 0;
  virtual tresult VST3_CALL restartComponent(int32 flags) = 0;

 protected:
  ~IComponentHandler() = default;
};

class PlugView;

class IEditController : public PluginBase {
 public:
  // Slot 5 again, since IEditController also builds on PluginBase.
  virtual tresult VST3_CALL setComponentState(IBStream* state) = 0;
  virtual tresult VST3_CALL setState(IBStream* state) = 0;
  virtual tresult VST3_CALL getState(IBStream* state) = 0;
  virtual int32 VST3_CALL getParameterCount() = 0;
  virtual tresult VST3_CALL getParameterInfo(int32 paramIndex, ParameterInfo* info) = 0;
  virtual tresult VST3_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                  char16* string) = 0;
  virtual tresult VST3_CALL getParamValueByString(ParamID id, char16* string,
                                                  ParamValue* valueNormalized) = 0;
  virtual ParamValue VST3_CALL normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue VST3_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue VST3_CALL getParamNormalized(ParamID id) = 0;
  virtual tresult VST3_CALL setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult VST3_CALL setComponentHandler(IComponentHandler* handler) = 0;
  // The returned view is reference counted like any other object here.
  virtual PlugView* VST3_CALL createView(const char* name) = 0;

 protected:
  ~IEditController() = default;
};

class IMidiMapping : public FUnknown {
 public:
  virtual tresult VST3_CALL getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                        int16 midiControllerNumber,
                                                        ParamID* id) = 0;

 protected:
  ~IMidiMapping() = default;
};

class ViewFrame;

class PlugView : public FUnknown {
 public:
  // Answers with a tresult. "Yes" is kResultTrue, which is 0, so a plain truth test reads the
  // answer backwards.
  virtual tresult VST3_CALL isPlatformTypeSupported(const char* type) = 0;
  virtual tresult VST3_CALL attached(void* parent, const char* type) = 0;
  virtual tresult VST3_CALL removed() = 0;
  virtual tresult VST3_CALL onWheel(float distance) = 0;
  virtual tresult VST3_CALL onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult VST3_CALL onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult VST3_CALL getSize(ViewRect* size) = 0;
  virtual tresult VST3_CALL onSize(ViewRect* newSize) = 0;
  virtual tresult VST3_CALL onFocus(TBool state) = 0;
  virtual tresult VST3_CALL setFrame(ViewFrame* frame) = 0;
  // Same rule: compare with kResultTrue rather than testing the value as a bool.
  virtual tresult VST3_CALL canResize() = 0;
  virtual tresult VST3_CALL checkSizeConstraint(ViewRect* rect) = 0;

 protected:
  ~PlugView() = default;
};

class ViewFrame : public FUnknown {
 public:
  // A view asks its frame for a new size through this. The frame answers by calling the view's
  // onSize.
  virtual tresult VST3_CALL resizeView(PlugView* view, ViewRect* newSize) = 0;

 protected:
  ~ViewFrame() = default;
};

class IEventHandler : public FUnknown {
 public:
  // Called with the descriptor that was registered through IRunLoop::registerEventHandler.
  virtual void VST3_CALL onFDIsSet(int fd) = 0;

 protected:
  ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
 public:
  virtual void VST3_CALL onTimer() = 0;

 protected:
  ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown {
 public:
  virtual tresult VST3_CALL registerEventHandler(IEventHandler* handler, int fd) = 0;
  virtual tresult VST3_CALL unregisterEventHandler(IEventHandler* handler) = 0;
  // The interval is in milliseconds. A handler stays registered until unregisterTimer is called
  // with the same pointer.
  virtual tresult VST3_CALL registerTimer(ITimerHandler* handler, uint64 milliseconds) = 0;
  virtual tresult VST3_CALL unregisterTimer(ITimerHandler* handler) = 0;

 protected:
  ~IRunLoop() = default;
};

extern "C" {
using GetFactoryProc = IPluginFactory*(VST3_CALL*)();
using ModuleEntryProc = bool (*)(void* sharedLibraryHandle);
using ModuleExitProc = bool (*)();
// Windows: InitDll and ExitDll.
using DllEntryProc = bool (*)();
}

}  // namespace vst3
