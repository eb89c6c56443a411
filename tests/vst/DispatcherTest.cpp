/*
 * Tests the dispatcher's answers, one opcode family at a time, on an instance the fixture has
 * already started. Most tests run a table of cases and check both the return value and what was
 * written into host buffers. Host buffers are filled beforehand with sentinel text or values, so a
 * refused call that still wrote something is caught. Programs, chunks, speaker arrangements and
 * MIDI are checked round trip. The final suite sends every opcode with extreme numbers and no
 * buffer, and then checks that the instance still processes audio.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/vst/IProcessorVST.h"
#include "framework/vst/VSTPluginMain.h"
#include "tests/support/FakeHost.h"
#include "tests/support/StateBlock.h"
#include "tests/vst/PlugInspection.h"

namespace {

class Dispatcher : public ::testing::Test {
 protected:
  // Every test starts from an opened, switched-on instance; Plug() reaches the object behind the
  // record for the inspection helpers.
  void SetUp() override { host.Start(); }
  IProcessorVST* Plug() { return IProcessorVST::FromEffect(host.effect); }
  FakeHost host{&VSTPluginMain};
};

struct PlainAnswer {
  const char* name;
  vst::VstInt32 opcode;
  vst::VstInt32 index;
  vst::VstIntPtr expected;
};

// The plain numbers are taken as given. Opcodes above the table and negative opcodes must both
// answer 0, like the questions that are not answered.
TEST_F(Dispatcher, AnswersFixedQuestions) {
  const PlainAnswer cases[] = {
      {"identify", vst::effIdentify, 0, 0x4E764566},
      {"vst version", vst::effGetVstVersion, 0, 2400},
      {"vendor version is not answered", vst::effGetVendorVersion, 0, 0},
      {"category effect", vst::effGetPlugCategory, 0, 1},
      {"automatable", vst::effCanBeAutomated, 0, 1},
      {"no variable io", vst::effProcessVarIo, 0, 0},
      {"first program", vst::effGetProgram, 0, 0},
      {"no rect without editor", vst::effEditGetRect, 0, 0},
      {"no editor to open", vst::effEditOpen, 0, 0},
      {"no editor to close", vst::effEditClose, 0, 0},
      {"edit idle", vst::effEditIdle, 0, 0},
      {"idle", vst::effIdle, 0, 0},
      {"tail size unanswered", vst::effGetTailSize, 0, 0},
      {"parameter properties unanswered", vst::effGetParameterProperties, 0, 0},
      {"opcode above the table", 77, 0, 0},
      {"negative opcode", -3, 0, 0},
  };
  for (const PlainAnswer& c : cases) {
    EXPECT_EQ(host.Dispatch(c.opcode, c.index), c.expected) << c.name;
  }
}

// The text checks come first; the loop then shows that each name opcode returns 1 with a buffer
// and 0 with none, including the product string whose text is empty.
TEST_F(Dispatcher, ReportsNamesAndRefusesMissingBuffers) {
  EXPECT_EQ(host.Text(vst::effGetEffectName), "Corvalent");
  EXPECT_EQ(host.Text(vst::effGetVendorString), "Velorbit");
  EXPECT_EQ(host.Text(vst::effGetProductString), "");
  for (vst::VstInt32 opcode :
       {vst::effGetEffectName, vst::effGetVendorString, vst::effGetProductString}) {
    char text[64];
    EXPECT_EQ(host.Dispatch(opcode, 0, 0, text), 1);
    EXPECT_EQ(host.Dispatch(opcode, 0, 0, nullptr), 0);
  }
}

// The name "Pitch" appears at both index 4 and index 6. Continuous parameters show three decimals,
// while indices 5 and 6 show On at their default of 1.
TEST_F(Dispatcher, DescribesEveryParameter) {
  const char* names[] = {"Level", "Drive", "Tone", "Mode", "Pitch", "Distortion", "Pitch"};
  const char* displays[] = {"0.500", "0.500", "0.500", "0", "0", "On", "On"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(host.Text(vst::effGetParamName, i), names[i]) << i;
    EXPECT_EQ(host.Text(vst::effGetParamDisplay, i), displays[i]) << i;
    EXPECT_EQ(host.Text(vst::effGetParamLabel, i), "") << i;
  }
}

// Index 7 is one past the last of the seven parameters. The "untouched" text proves that a refused
// index writes nothing into the buffer.
TEST_F(Dispatcher, InvalidParameterIndexWritesNothing) {
  for (vst::VstInt32 opcode :
       {vst::effGetParamName, vst::effGetParamDisplay, vst::effGetParamLabel}) {
    for (vst::VstInt32 index : {-1, 7, std::numeric_limits<vst::VstInt32>::min()}) {
      char text[16] = "untouched";
      EXPECT_EQ(host.Dispatch(opcode, index, 0, text), 0);
      EXPECT_STREQ(text, "untouched") << opcode << " " << index;
    }
    // A valid index with no buffer is refused, not written through null.
    EXPECT_EQ(host.Dispatch(opcode, 0, 0, nullptr), 0);
  }
}

// Matching is exact: a change of case, a trailing space or an empty string answers 0, as does a
// null string.
TEST_F(Dispatcher, AnswersCapabilitiesExactly) {
  const std::pair<const char*, vst::VstIntPtr> cases[] = {
      {"receiveVstTimeInfo", 1},
      {"sendVstEvents", 1},
      {"sendVstMidiEvent", 1},
      {"receiveVstEvents", 1},
      {"receiveVstMidiEvent", 1},
      {"ReceiveVstMidiEvent", 0},
      {"bypass", 0},
      {"", 0},
      {"receiveVstTimeInfo ", 0},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(host.Dispatch(vst::effCanDo, 0, 0, const_cast<char*>(text)), expected) << text;
  }
  EXPECT_EQ(host.Dispatch(vst::effCanDo, 0, 0, nullptr), 0);
}

// Each pin starts with the host's label, flags -7 and arrangementType 42. A valid index must
// replace the label and flags and leave arrangementType alone. An index outside 0 and 1, negative
// ones included, must return 0 and leave all three fields as they were.
TEST_F(Dispatcher, DescribesPins) {
  struct Pin {
    vst::VstInt32 opcode;
    vst::VstInt32 index;
    vst::VstIntPtr result;
    vst::VstInt32 flags;
    const char* label;
  };
  const Pin cases[] = {
      {vst::effGetInputProperties, 0, 1, 3, "Input 1"},
      {vst::effGetInputProperties, 1, 1, 1, "Input 2"},
      {vst::effGetInputProperties, 2, 0, -7, "host's"},
      {vst::effGetInputProperties, -1, 0, -7, "host's"},
      {vst::effGetOutputProperties, 0, 1, 3, "Output 1"},
      {vst::effGetOutputProperties, 1, 1, 1, "Output 2"},
      {vst::effGetOutputProperties, 2, 0, -7, "host's"},
  };
  for (const Pin& c : cases) {
    vst::VstPinProperties pin{};
    std::strcpy(pin.label, "host's");
    pin.flags = -7;
    pin.arrangementType = 42;
    EXPECT_EQ(host.Dispatch(c.opcode, c.index, 0, &pin), c.result) << c.label;
    EXPECT_EQ(pin.flags, c.flags) << c.label;
    EXPECT_STREQ(pin.label, c.label);
    EXPECT_EQ(pin.arrangementType, 42) << "left as the host gave it";
  }
  EXPECT_EQ(host.Dispatch(vst::effGetInputProperties, 0, 0, nullptr), 0);
}

// Here index 7 selects the request, value is a parameter index and opt a normalised value. A known
// parameter returns 0xBEEF and writes its display; parameter 99 returns 0xBEEF but writes nothing.
// Any other index, or a null buffer, returns 0.
TEST_F(Dispatcher, VendorSpecificFormatsADisplayForAnyNormalisedValue) {
  char text[32] = "untouched";
  EXPECT_EQ(host.Dispatch(vst::effVendorSpecific, 7, 0, text, 0.25f), 0xBEEF);
  EXPECT_STREQ(text, "0.250");
  std::strcpy(text, "untouched");
  EXPECT_EQ(host.Dispatch(vst::effVendorSpecific, 7, 99, text, 0.5f), 0xBEEF);
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(host.Dispatch(vst::effVendorSpecific, 7, 5, text, 0.0f), 0xBEEF);
  EXPECT_STREQ(text, "Off");
  EXPECT_EQ(host.Dispatch(vst::effVendorSpecific, 8, 0, text, 0.5f), 0);
  EXPECT_EQ(host.Dispatch(vst::effVendorSpecific, 7, 0, nullptr, 0.5f), 0);
}

// Program 15 is valid, but with no buffer it still answers 0; program 20 lies past the sixteen
// programs. Switching to program 3 and back restores 0.9, which shows the edit was stored into
// program 0 when it was left. A null name, whether set or read, must leave "Warm lead" as it is.
TEST_F(Dispatcher, ProgramsSwitchKeepAndRename) {
  EXPECT_EQ(host.Text(vst::effGetProgramNameIndexed, 0), "Init");
  EXPECT_EQ(host.Dispatch(vst::effGetProgramNameIndexed, 15, 0, nullptr), 0);
  char name[64] = "untouched";
  EXPECT_EQ(host.Dispatch(vst::effGetProgramNameIndexed, 20, 0, name), 0);
  EXPECT_EQ(host.Dispatch(vst::effGetProgramNameIndexed, 15, 0, name), 1);

  vst::AEffect* e = host.effect;
  e->setParameter(e, 0, 0.9f);
  host.Dispatch(vst::effSetProgram, 0, 3);
  EXPECT_EQ(host.Dispatch(vst::effGetProgram), 3);
  EXPECT_EQ(e->getParameter(e, 0), 0.5f) << "program 3 holds the defaults";
  host.Dispatch(vst::effSetProgram, 0, 0);
  EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.9f) << "the change was kept in program 0";

  for (vst::VstIntPtr bad : {vst::VstIntPtr{-1}, vst::VstIntPtr{16}, vst::VstIntPtr{1} << 30}) {
    host.Dispatch(vst::effSetProgram, 0, bad);
    EXPECT_EQ(host.Dispatch(vst::effGetProgram), 0);
  }

  host.Dispatch(vst::effSetProgramName, 0, 0, const_cast<char*>("Warm lead"));
  EXPECT_EQ(host.Text(vst::effGetProgramName), "Warm lead");
  EXPECT_EQ(host.Text(vst::effGetProgramNameIndexed, 0), "Warm lead");
  host.Dispatch(vst::effSetProgramName, 0, 0, nullptr);
  host.Dispatch(vst::effGetProgramName, 0, 0, nullptr);
  EXPECT_EQ(host.Text(vst::effGetProgramName), "Warm lead");
}

// For get, value carries the address of the input pointer and ptr the address of the output
// pointer, and both are filled with two-channel arrangements. Null pointers still answer 1. The
// set request is passed as both input and output.
TEST_F(Dispatcher, SpeakerArrangementsConnectTheFirstChannels) {
  vst::VstSpeakerArrangement* in = nullptr;
  vst::VstSpeakerArrangement* out = nullptr;
  EXPECT_EQ(
      host.Dispatch(vst::effGetSpeakerArrangement, 0, reinterpret_cast<vst::VstIntPtr>(&in), &out),
      1);
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(in->numChannels, 2);
  EXPECT_EQ(out->numChannels, 2);
  EXPECT_EQ(host.Dispatch(vst::effGetSpeakerArrangement, 0, 0, nullptr), 1);

  struct Case {
    int channels;
    bool first;
    bool second;
  };
  // Counts beyond what the plug-in has are taken as the nearest possible one.
  const Case cases[] = {
      {1, true, false}, {2, true, true}, {0, false, false}, {-5, false, false}, {99, true, true}};
  for (const Case& c : cases) {
    vst::VstSpeakerArrangement request{};
    request.numChannels = c.channels;
    EXPECT_EQ(host.Dispatch(vst::effSetSpeakerArrangement, 0,
                            reinterpret_cast<vst::VstIntPtr>(&request), &request),
              1);
    EXPECT_EQ(InputConnected(Plug(), 0), c.first) << c.channels;
    EXPECT_EQ(InputConnected(Plug(), 1), c.second) << c.channels;
    EXPECT_EQ(OutputConnected(Plug(), 0), c.first) << c.channels;
    EXPECT_EQ(OutputConnected(Plug(), 1), c.second) << c.channels;
  }
  EXPECT_EQ(host.Dispatch(vst::effSetSpeakerArrangement, 0, 0, nullptr), 1);
}

// The stale key name must be cleared to empty even though the call answers 0.
TEST_F(Dispatcher, MidiKeyNamesAreNotOffered) {
  vst::MidiKeyName key{};
  key.thisKeyNumber = 60;
  std::strcpy(key.keyName, "stale");
  EXPECT_EQ(host.Dispatch(vst::effGetMidiKeyName, 0, 0, &key), 0);
  EXPECT_STREQ(key.keyName, "");
  EXPECT_EQ(host.Dispatch(vst::effGetMidiKeyName, 0, 0, nullptr), 0);
}

// Both chunk indices give 64 bytes: the 56-byte body of seven doubles plus an 8-byte header. Only
// parameter 1 differs from the defaults, and a null pointer answers 0.
TEST_F(Dispatcher, ChunkHoldsHeaderAndSevenValues) {
  host.effect->setParameter(host.effect, 1, 0.75f);
  for (vst::VstInt32 index : {0, 1}) {
    void* data = nullptr;
    ASSERT_EQ(host.Dispatch(vst::effGetChunk, index, 0, &data), 64) << index;
    const std::vector<unsigned char> expected =
        StateBlock(true, {0.5, 0.75, 0.5, 0.0, 0.0, 1.0, 1.0});
    EXPECT_EQ(std::memcmp(data, expected.data(), 64), 0) << index;
  }
  EXPECT_EQ(host.Dispatch(vst::effGetChunk, 0, 0, nullptr), 0);
}

// Each case runs on a fresh host, so a refused block leaves the defaults visible. 40 bytes is the
// header plus four doubles, which is short of the seven needed, so the block is refused whole.
// Out-of-range values are clamped to 0..1, and 5 and -5 become 1 and 0. A single NaN refuses the
// whole block, even though the 0.25 beside it is valid.
TEST_F(Dispatcher, SetChunkLoadsWholeBlocksAndClamps) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    vst::VstInt32 index;
    vst::VstIntPtr result;
    std::vector<float> values;  // normalised, as the host reads them back
  };
  const std::vector<float> defaults = {0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f};
  const Case cases[] = {
      {"bank with header",
       StateBlock(true, {0.1, 0.2, 0.3, 0.4, 0.5, 0, 1}),
       0,
       1,
       {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.0f, 1.0f}},
      {"bare 56 bytes",
       StateBlock(false, {0.2, 0.2, 0.2, 0.2, 0.2, 1, 0}),
       0,
       1,
       {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 1.0f, 0.0f}},
      {"6 bytes with magic", {'t', 'f', 'f', 'p', 0, 0}, 1, 0, defaults},
      {"40 bytes: four values, refused whole", StateBlock(true, {0.9, 0.9, 0.9, 0.9}), 1, 0,
       defaults},
      {"out of range",
       StateBlock(true, {7.5, -3, 1e300, -1e300, 2, 5, -5}),
       1,
       1,
       {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f}},
      {"not a number, refused whole", StateBlock(true, {nan, nan, 0.25, nan, nan, nan, nan}), 1, 0,
       defaults},
  };
  for (const Case& c : cases) {
    FakeHost fresh(&VSTPluginMain);
    fresh.Start();
    // The bytes are copied because Dispatch takes a non-const pointer.
    std::vector<unsigned char> bytes = c.bytes;
    EXPECT_EQ(fresh.Dispatch(vst::effSetChunk, c.index, static_cast<vst::VstIntPtr>(bytes.size()),
                             bytes.data()),
              c.result)
        << c.name;
    for (int i = 0; i < 7; ++i) {
      EXPECT_FLOAT_EQ(fresh.effect->getParameter(fresh.effect, i), c.values[static_cast<size_t>(i)])
          << c.name << " parameter " << i;
    }
  }
}

// A null pointer and a size of 0 or -64 are all refused, and parameter 0 keeps its 0.8.
TEST_F(Dispatcher, SetChunkRefusesMissingOrEmptyData) {
  host.effect->setParameter(host.effect, 0, 0.8f);
  std::vector<unsigned char> bytes = StateBlock(true, {0.1, 0.1, 0.1, 0.1, 0.1, 0, 0});
  EXPECT_EQ(host.Dispatch(vst::effSetChunk, 0, 64, nullptr), 0);
  EXPECT_EQ(host.Dispatch(vst::effSetChunk, 0, 0, bytes.data()), 0);
  EXPECT_EQ(host.Dispatch(vst::effSetChunk, 0, -64, bytes.data()), 0);
  EXPECT_FLOAT_EQ(host.effect->getParameter(host.effect, 0), 0.8f);
}

// The 64-byte bank saved from one instance is loaded into another. Switching to program 1 and back
// then shows that the loaded value ended up in program 0.
TEST_F(Dispatcher, BankChunkRoundTripLeavesTheProgramAlone) {
  host.effect->setParameter(host.effect, 2, 0.3f);
  void* data = nullptr;
  const vst::VstIntPtr size = host.Dispatch(vst::effGetChunk, 0, 0, &data);
  ASSERT_EQ(size, 64);
  std::vector<unsigned char> saved(static_cast<char*>(data), static_cast<char*>(data) + size);

  FakeHost other(&VSTPluginMain);
  other.Start();
  EXPECT_EQ(other.Dispatch(vst::effSetChunk, 0, size, saved.data()), 1);
  EXPECT_FLOAT_EQ(other.effect->getParameter(other.effect, 2), 0.3f);
  // A header-bearing bank block does not overwrite the current program.
  other.Dispatch(vst::effSetProgram, 0, 1);
  other.Dispatch(vst::effSetProgram, 0, 0);
  EXPECT_FLOAT_EQ(other.effect->getParameter(other.effect, 2), 0.3f)
      << "the switch away stored the values into program 0 first";
}

// The status byte is the MIDI control-change status ORed with the channel, so channel must stay
// within 0..15 or it spills into the status bits.
vst::VstMidiEvent ControlChange(int channel, int controller, int value) {
  vst::VstMidiEvent event{};
  event.type = vst::kVstMidiType;
  event.byteSize = sizeof(event);
  event.midiData[0] = static_cast<char>(0xB0 | channel);
  event.midiData[1] = static_cast<char>(controller);
  event.midiData[2] = static_cast<char>(value);
  return event;
}

// The list mirrors the event-list header with room for three pointers; the null middle entry must
// be skipped. The control change on controller 7 with value 127 must not act until the next
// processed block, then move parameter 0 to 1 and report it with one automate call. The sysex goes
// back to the host with its 17-frame offset. A null list answers 0, and a negative count answers
// 1.
TEST_F(Dispatcher, MidiEventsReachTheEffectOthersGoBackToTheHost) {
  vst::VstMidiEvent level = ControlChange(3, 7, 127);
  vst::VstEvent sysex{};
  sysex.type = vst::kVstSysExType;
  sysex.byteSize = sizeof(sysex);
  sysex.deltaFrames = 17;
  struct {
    vst::VstInt32 numEvents;
    vst::VstIntPtr reserved;
    vst::VstEvent* events[3];
  } list{3, 0, {reinterpret_cast<vst::VstEvent*>(&level), nullptr, &sysex}};
  host.calls.clear();
  EXPECT_EQ(host.Dispatch(vst::effProcessEvents, 0, 0, &list), 1);
  // A MIDI message takes effect in the block it was sent for.
  EXPECT_EQ(host.Count(vst::audioMasterAutomate), 0);
  float silence[64] = {};
  float* channels[2] = {silence, silence};
  host.effect->processReplacing(host.effect, channels, channels, 64);

  ASSERT_EQ(host.Count(vst::audioMasterAutomate), 1);
  for (const HostCall& call : host.calls) {
    if (call.opcode != vst::audioMasterAutomate) continue;
    EXPECT_EQ(call.index, 0);
    EXPECT_EQ(call.opt, 1.0f);
  }
  EXPECT_EQ(host.effect->getParameter(host.effect, 0), 1.0f)
      << "the controller moved the parameter";
  ASSERT_EQ(host.events.size(), 1u);
  EXPECT_EQ(host.events[0].type, vst::kVstSysExType);
  EXPECT_EQ(host.events[0].deltaFrames, 17);

  EXPECT_EQ(host.Dispatch(vst::effProcessEvents, 0, 0, nullptr), 0);
  list.numEvents = -4;
  EXPECT_EQ(host.Dispatch(vst::effProcessEvents, 0, 0, &list), 1);
}

// Each message goes to the host as its own one-event list, with byteSize 32, its first field as
// deltaFrames and a zeroed fourth data byte. Once the host refuses, the call returns false, but
// both messages are still sent, so the count grows from 2 to 4.
TEST_F(Dispatcher, SendsMidiAsOneEventLists) {
  MidiMessage messages[2];
  messages[0] = {5, 0x90, 60, 100};
  messages[1] = {9, 0x80, 60, 0};
  EXPECT_TRUE(Plug()->SendMidiMessages(messages, 2));
  ASSERT_EQ(host.events.size(), 2u);
  const auto* note = reinterpret_cast<const vst::VstMidiEvent*>(&host.events[0]);
  EXPECT_EQ(note->type, vst::kVstMidiType);
  EXPECT_EQ(note->byteSize, 32);
  EXPECT_EQ(note->deltaFrames, 5);
  EXPECT_EQ(static_cast<unsigned char>(note->midiData[0]), 0x90);
  EXPECT_EQ(note->midiData[1], 60);
  EXPECT_EQ(note->midiData[2], 100);
  EXPECT_EQ(note->midiData[3], 0);
  host.acceptEvents = 0;
  EXPECT_FALSE(Plug()->SendMidiMessages(messages, 2));
  EXPECT_EQ(host.events.size(), 4u) << "every message is sent even after a refusal";
}

}  // namespace

namespace {

// A host may send any opcode with any numbers; without a buffer nothing may be
// written. Opcodes 42 and 69 take value as a pointer, so only 0 is sent there.
TEST(HostileHost, EveryOpcodeWithoutBuffersIsAnsweredSafely) {
  // effClose is skipped because it would end the instance that the checks afterwards still use.
  // Each other opcode gets 7 indices, 6 values and 4 opts, which makes 168 calls, or 28 when value
  // is used as a pointer. Every opt sent with effSetSampleRate is unusable, so the rate must still
  // read 48000 at the end.
  FakeHost host(&VSTPluginMain);
  host.Start(48000.0, 256);
  const vst::VstInt32 indices[] = {0,
                                   1,
                                   -1,
                                   7,
                                   16,
                                   std::numeric_limits<vst::VstInt32>::min(),
                                   std::numeric_limits<vst::VstInt32>::max()};
  const vst::VstIntPtr values[] = {0,
                                   1,
                                   -1,
                                   99,
                                   std::numeric_limits<vst::VstIntPtr>::min(),
                                   std::numeric_limits<vst::VstIntPtr>::max()};
  const float opts[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f};
  for (vst::VstInt32 opcode = -2; opcode <= 100; ++opcode) {
    if (opcode == vst::effClose) continue;
    const bool valueIsPointer =
        opcode == vst::effSetSpeakerArrangement || opcode == vst::effGetSpeakerArrangement;
    for (vst::VstInt32 index : indices) {
      for (vst::VstIntPtr value : values) {
        if (valueIsPointer && value != 0) continue;
        for (float opt : opts) host.Dispatch(opcode, index, value, nullptr, opt);
      }
    }
  }
  // Still a working effect afterwards.
  std::vector<float> buffer(256, 0.1f);
  float* channels[2] = {buffer.data(), buffer.data()};
  host.effect->processReplacing(host.effect, channels, channels, 256);
  for (float s : buffer) ASSERT_TRUE(std::isfinite(s));
  EXPECT_EQ(host.Text(vst::effGetEffectName), "Corvalent");
  const vst::VstIntPtr program = host.Dispatch(vst::effGetProgram);
  EXPECT_TRUE(program >= 0 && program < 16) << program;
  IProcessorVST* plug = IProcessorVST::FromEffect(host.effect);
  EXPECT_EQ(plug->Plug().SampleRate(), 48000.0);
  EXPECT_GE(plug->Plug().ScratchFrames(), 1);
}

}  // namespace
