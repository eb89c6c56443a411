// Instances created, opened and closed as hosts and scanners do, audio at
// every point of an instance's life, and the program list.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/validate/ValidatorHost.h"

namespace {

// Each cycle builds a new instance, starts it, processes one block and suspends it before the
// FakeHost goes out of scope.
TEST(Lifecycle, FiveHundredCreateOpenProcessCloseCycles) {
  std::vector<float> block(64, 0.25f);
  for (int cycle = 0; cycle < 500; ++cycle) {
    FakeHost host(ModuleEntry());
    ASSERT_NE(host.effect, nullptr) << "cycle " << cycle;
    ASSERT_EQ(host.effect->magic, vst::kEffectMagic);
    // The rate alternates between 44100 and 96000, and the announced block cycles through 64, 128,
    // 192 and 256, so the 64 processed frames never exceed it; cycle 5, for example, runs at 96000
    // Hz with 128.
    host.Start(cycle % 2 == 0 ? 44100.0 : 96000.0, 64 * (1 + cycle % 4));
    // The same buffer serves as both channels of input and output, so the plug-in processes in
    // place.
    float* channels[2] = {block.data(), block.data()};
    host.effect->processReplacing(host.effect, channels, channels, 64);
    host.Dispatch(vst::effMainsChanged, 0, 0);
  }
}

// Start is never called, so the names, category and capability answers must come from an instance
// that was never opened or resumed.
TEST(Lifecycle, ScannerAsksAndSwitchesOffWithoutEverStarting) {
  FakeHost host(ModuleEntry());
  ASSERT_NE(host.effect, nullptr);
  EXPECT_EQ(host.Text(vst::effGetEffectName), "Corvalent");
  EXPECT_EQ(host.Text(vst::effGetVendorString), "Velorbit");
  EXPECT_EQ(host.Dispatch(vst::effGetPlugCategory), vst::kPlugCategEffect);
  EXPECT_EQ(host.Dispatch(vst::effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), 1);
  // A null pointer here must be answered with 0, not written through.
  EXPECT_EQ(host.Dispatch(vst::effGetParameterProperties, 0, 0, nullptr), 0);
  host.Dispatch(vst::effMainsChanged, 0, 0);
}

// Audio arriving at every point of the instance's life is served, finite and
// bounded; none of it depends on the host having followed the usual order.
TEST(Lifecycle, ProcessesAtEveryPointOfItsLife) {
  struct Case {
    const char* name;
    std::function<void(FakeHost&)> before;
  };
  const Case cases[] = {
      {"before effOpen", [](FakeHost&) {}},
      {"open, never resumed", [](FakeHost& h) { h.Dispatch(vst::effOpen); }},
      {"open with a rate, never resumed",
       [](FakeHost& h) {
         h.Dispatch(vst::effOpen);
         h.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, 96000.0f);
       }},
      {"after suspend",
       [](FakeHost& h) {
         h.Start();
         h.Dispatch(vst::effMainsChanged, 0, 0);
       }},
      {"rate changed while suspended, not resumed",
       [](FakeHost& h) {
         h.Start();
         h.Dispatch(vst::effMainsChanged, 0, 0);
         h.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, 88200.0f);
       }},
      {"resumed twice, suspended twice",
       [](FakeHost& h) {
         h.Start();
         h.Dispatch(vst::effMainsChanged, 0, 1);
         h.Dispatch(vst::effMainsChanged, 0, 0);
         h.Dispatch(vst::effMainsChanged, 0, 0);
       }},
  };
  const std::vector<float> tone = GuitarTone(4096, 48000.0);
  for (const Case& c : cases) {
    FakeHost host(ModuleEntry());
    ASSERT_NE(host.effect, nullptr);
    // Both sections are set on before `before` runs, so the first case sets parameters on an
    // instance that has not yet had effOpen.
    SetBothSectionsOn(host);
    c.before(host);
    EXPECT_TRUE(AllFiniteWithin(RenderReplacing(host, tone, 512), 8.0f)) << c.name;
    std::vector<double> input(tone.begin(), tone.end());
    // The double pass follows the float pass on the same instance, so it starts from whatever
    // state those 8 float blocks of 512 left; 4096 frames make 4 double blocks of 1024.
    for (double x : RenderDouble(host, input, 1024)) {
      ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 8.0) << c.name;
    }
  }
}

TEST(Lifecycle, EveryProgramSelectedAndRenamed) {
  auto host = StartedInstance();
  const int programs = host->effect->numPrograms;
  ASSERT_GT(programs, 0);
  for (int p = 0; p < programs; ++p) {
    host->Dispatch(vst::effSetProgram, 0, p);
    ASSERT_EQ(host->Dispatch(vst::effGetProgram), p);
    // Seeding with the program number gives each program its own values, which can be rebuilt
    // later from the seed alone.
    SetRandomParameters(*host, static_cast<uint32_t>(p));
    const std::string name = "Validator " + std::to_string(p);
    host->Dispatch(vst::effSetProgramName, 0, 0, const_cast<char*>(name.c_str()));
    EXPECT_EQ(host->Text(vst::effGetProgramName), name);
  }
  for (int p = 0; p < programs; ++p) {
    EXPECT_EQ(host->Text(vst::effGetProgramNameIndexed, p), "Validator " + std::to_string(p));
  }
  // Each program brings back the values it was renamed with.
  std::vector<float> values(static_cast<size_t>(host->effect->numParams));
  // A fresh reference given the same seed holds the values program p was left with, so selecting p
  // on the host must bring exactly those back.
  for (int p = programs - 1; p >= 0; --p) {
    host->Dispatch(vst::effSetProgram, 0, p);
    auto reference = StartedInstance();
    SetRandomParameters(*reference, static_cast<uint32_t>(p));
    for (int i = 0; i < host->effect->numParams; ++i) {
      EXPECT_EQ(host->effect->getParameter(host->effect, i),
                reference->effect->getParameter(reference->effect, i))
          << "program " << p << " parameter " << i;
    }
  }
  // Numbers outside the list change nothing.
  host->Dispatch(vst::effSetProgram, 0, 3);
  // Program 3 is selected first so each refused number, from -1 through one past the last to the
  // largest VstIntPtr, can be seen leaving it in place.
  for (vst::VstIntPtr bad :
       {vst::VstIntPtr{-1}, vst::VstIntPtr{programs}, std::numeric_limits<vst::VstIntPtr>::max()}) {
    host->Dispatch(vst::effSetProgram, 0, bad);
    EXPECT_EQ(host->Dispatch(vst::effGetProgram), 3);
  }
  // A name longer than a program name holds is cut, not written past.
  const std::string longName(1000, 'n');
  host->Dispatch(vst::effSetProgramName, 0, 0, const_cast<char*>(longName.c_str()));
  // Of the 1000 characters, only the first 255 come back.
  EXPECT_EQ(host->Text(vst::effGetProgramName), longName.substr(0, 255));
}

}  // namespace
