// What a host's user sees across requests: a controller's setting kept in
// the state the host saves, and a bounce that depends only on its input.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/CorvalentParameters.h"
#include "framework/vst/VSTPluginMain.h"
#include "tests/support/FakeHost.h"
#include "tests/support/Signals.h"

namespace {

constexpr int kBlock = 256;

// Plays the signal through the effect in blocks of kBlock, both channels fed.
std::vector<float> Render(vst::AEffect* effect, const Signal& signal) {
  std::vector<float> in(signal.begin(), signal.end());
  std::vector<float> left(in.size());
  std::vector<float> right(in.size());
  for (size_t at = 0; at < in.size(); at += kBlock) {
    const auto n = static_cast<vst::VstInt32>(std::min<size_t>(kBlock, in.size() - at));
    float* ins[2] = {&in[at], &in[at]};
    float* outs[2] = {&left[at], &right[at]};
    effect->processReplacing(effect, ins, outs, n);
  }
  return left;
}

void SendControlChanges(FakeHost& host, const std::vector<std::pair<int, int>>& changes) {
  std::vector<vst::VstMidiEvent> midi(changes.size());
  struct {
    vst::VstInt32 numEvents;
    vst::VstIntPtr reserved;
    vst::VstEvent* events[8];
  } list{};
  for (size_t i = 0; i < changes.size() && i < 8; ++i) {
    midi[i].type = vst::kVstMidiType;
    midi[i].byteSize = sizeof(vst::VstMidiEvent);
    midi[i].midiData[0] = static_cast<char>(0xB0);
    midi[i].midiData[1] = static_cast<char>(changes[i].first);
    midi[i].midiData[2] = static_cast<char>(changes[i].second);
    list.events[list.numEvents++] = reinterpret_cast<vst::VstEvent*>(&midi[i]);
  }
  host.Dispatch(vst::effProcessEvents, 0, 0, &list);
}

// The saved block's value of a parameter (after the 8-byte header).
double SavedValue(FakeHost& host, int param) {
  void* data = nullptr;
  const vst::VstIntPtr size = host.Dispatch(vst::effGetChunk, 1, 0, &data);
  double value = -1.0;
  const size_t at = 8 + sizeof(double) * static_cast<size_t>(param);
  if (data != nullptr && static_cast<size_t>(size) >= at + sizeof value) {
    std::memcpy(&value, static_cast<const char*>(data) + at, sizeof value);
  }
  return value;
}

// A setting made with a MIDI expression pedal and foot switches is what the
// host saves, and what it shows.
TEST(HostStory, ControllerSettingsAreInTheSavedState) {
  FakeHost host(&VSTPluginMain);
  host.Start(48000.0, kBlock);
  SendControlChanges(host, {{6, 127}, {13, 0}, {4, 3}});
  Render(host.effect, Sine(kBlock, 440.0, 48000.0));
  EXPECT_EQ(SavedValue(host, kParamMode), 1.0);
  EXPECT_EQ(SavedValue(host, kParamDistortion), 0.0);
  EXPECT_EQ(SavedValue(host, kParamPedal), 0.0) << "below the dead zone: the heel";
  EXPECT_EQ(host.effect->getParameter(host.effect, kParamMode), 1.0f);
}

// A setting with both sections on, the pedal part way.
void Set(vst::AEffect* effect) {
  const float setting[kParamCount] = {0.9f, 0.7f, 0.8f, 0.3f, 0.45f, 1.0f, 1.0f};
  for (int i = 0; i < kParamCount; ++i) effect->setParameter(effect, i, setting[i]);
}

// However long the effect ran before, a suspend and a resume start it as a
// fresh instance starts: the same input gives the same output.
TEST(HostStory, AResumeLeavesNoTraceOfWhatCameBefore) {
  const Signal take = Noise(3 * 48000 / 10, 7);
  FakeHost fresh(&VSTPluginMain);
  fresh.Start(48000.0, kBlock);
  Set(fresh.effect);
  const std::vector<float> expected = Render(fresh.effect, take);
  for (int idleBlocks : {1, 17, 300}) {
    SCOPED_TRACE(idleBlocks);
    FakeHost used(&VSTPluginMain);
    used.Start(48000.0, kBlock);
    Set(used.effect);
    used.effect->setParameter(used.effect, kParamPedal, 0.9f);
    Render(used.effect, Noise(static_cast<size_t>(idleBlocks) * kBlock, 3));
    used.effect->setParameter(used.effect, kParamPedal, 0.45f);
    used.Dispatch(vst::effMainsChanged, 0, 0);
    used.Dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(Render(used.effect, take), expected);
  }
}

}  // namespace
