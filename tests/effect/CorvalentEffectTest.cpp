/*
 * Tests the effect through the TestEffect fixture: its identity, parameters and presets, how
 * SetParam and MIDI control changes move modes, switches and knobs, exact output samples, and the
 * rules its audio path keeps. Almost every test builds a fresh TestEffect and calls Open, which
 * resets every parameter under the lock, sets the rate and prepares audio; SetRouting then sets
 * the two switches through SetParam. Run copies the inputs into separate buffers and returns
 * output 0, filled with -999 if output 1 differs, so any equality check also proves both outputs
 * agree. Host calls are recorded in events along with the effect's state at that moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "effect/dsp/LevelLaw.h"
#include "tests/support/EffectFixture.h"
#include "tests/support/Signals.h"

namespace {

// Switch positions for the four routings: drive on?, pitch on?
struct Routing {
  bool drive;
  bool pitch;
};
// All four combinations of the two switches; tests that must hold in every routing loop over this
// table.
constexpr Routing kRoutings[] = {{false, false}, {false, true}, {true, false}, {true, true}};

// Goes through SetParam, so ParameterChanged runs as it would for a host edit. Only exactly 0 or 1
// move a switch; other values are ignored.
void SetRouting(TestEffect& fx, Routing r) {
  fx.SetParam(CorvalentEffect::kParamDistortion, r.drive ? 1.0 : 0.0);
  fx.SetParam(CorvalentEffect::kParamPitchSwitch, r.pitch ? 1.0 : 0.0);
}

TEST(CorvalentEffect, IdentityParametersAndPresets) {
  TestEffect fx;
  EXPECT_STREQ(fx.EffectName(), "Corvalent");
  EXPECT_STREQ(fx.ProductName(), "");
  EXPECT_STREQ(fx.VendorName(), "Velorbit");
  EXPECT_EQ(fx.GetEffectVersion(false), 0x20100);
  EXPECT_EQ(fx.UniqueId(), 0x6D766B37);        // 'mvk7'
  EXPECT_EQ(fx.ManufacturerId(), 0x56656C6F);  // 'Velo'
  EXPECT_EQ(fx.NInputs(), 2);
  EXPECT_EQ(fx.NOutputs(), 2);
  EXPECT_EQ(fx.Latency(), 0);
  // Two parameters share the name Pitch. Index 4 is the pedal, since the MIDI pedal's notify
  // carries param 4. Index 6 is the enumerated on/off switch.
  const char* names[] = {"Level", "Drive", "Tone", "Mode", "Pitch", "Distortion", "Pitch"};
  // Both switches default to 1, which is why Open leaves drive and pitch on.
  const double defaults[] = {0.5, 0.5, 0.5, 0.0, 0.0, 1.0, 1.0};
  ASSERT_EQ(fx.NParams(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_STREQ(fx.Parameter(i)->Name(), names[i]);
    EXPECT_EQ(fx.Parameter(i)->Value(), defaults[i]);
  }
  for (int i = 0; i < 7; ++i) {
    const IParameter* p = fx.Parameter(i);
    // The first five parameters are continuous with a step of 0.001; the last two are enumerated
    // switches with a step of 1.
    EXPECT_EQ(p->Kind(), i < 5 ? kParamContinuous : kParamEnumerated) << i;
    EXPECT_EQ(p->Minimum(), 0.0) << i;
    EXPECT_EQ(p->Maximum(), 1.0) << i;
    EXPECT_EQ(p->Step(), i < 5 ? 0.001 : 1.0) << i;
  }
  EXPECT_STREQ(fx.Parameter(5)->DisplayTextFor(0), "Off");
  EXPECT_STREQ(fx.Parameter(6)->DisplayTextFor(1), "On");
  // Every preset is "Init" and holds the defaults.
  ASSERT_EQ(fx.NPresets(), 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_STREQ(fx.PresetName(i), "Init");
    const IStateChunk& values = fx.Preset(i)->values;
    // Each preset holds 7 doubles of 8 bytes each, and parameter p is read at byte offset p*8. v
    // starts at -1, which no default equals, so a read that writes nothing fails the check.
    ASSERT_EQ(values.Size(), 7 * 8) << i;
    for (int p = 0; p < 7; ++p) {
      double v = -1.0;
      values.GetDouble(&v, p * 8);
      EXPECT_EQ(v, defaults[p]) << "preset " << i << ", parameter " << p;
    }
  }
}

TEST(CorvalentEffect, OpeningSetsTheWorkingState) {
  TestEffect fx;
  fx.Open(44100.0);
  // Exact comparison: the gain the level law gives for the default level 0.5 must match to the
  // bit.
  EXPECT_EQ(fx.Drive().LevelGainValue(), 0.058525993851165525);
  EXPECT_EQ(fx.Drive().DriveAmount(), 0.5);
  EXPECT_EQ(fx.ModeIndex(), 0);
  EXPECT_TRUE(fx.DriveOn());
  EXPECT_TRUE(fx.PitchOn());
}

TEST(CorvalentEffect, ModeSelection) {
  TestEffect fx;
  fx.Open(44100.0);
  struct Case {
    double value;
    int mode;
  };
  // Out-of-range values (a host may send them) select the nearest end.
  const Case cases[] = {{1.0, 13}, {0.999, 12}, {0.0769, 0}, {1.0 / 13.0 + 1e-9, 1},
                        {0.5, 6},  {-0.4, 0},   {3.0, 13},   {0.0, 0}};
  for (const Case& c : cases) {
    fx.SetParam(CorvalentEffect::kParamMode, c.value);
    EXPECT_EQ(fx.ModeIndex(), c.mode) << c.value;
  }
}

TEST(CorvalentEffect, SwitchValuesOtherThanZeroOrOneAreIgnored) {
  TestEffect fx;
  fx.Open(44100.0);
  fx.SetParam(CorvalentEffect::kParamDistortion, 0.0);
  EXPECT_FALSE(fx.DriveOn());
  // Neither out-of-range values nor infinity turn the switch back on once it is off.
  for (double ignored : {2.0, -1.0, 1e300, std::numeric_limits<double>::infinity()}) {
    fx.SetParam(CorvalentEffect::kParamDistortion, ignored);
    EXPECT_FALSE(fx.DriveOn()) << ignored;
  }
  fx.SetParam(CorvalentEffect::kParamDistortion, 1.0);
  EXPECT_TRUE(fx.DriveOn());
}

// Builds a control-change message: status 0xB0 ORed with the channel, the controller number, then
// the value. The channel must be 0..15 or it spills into the status bits.
MidiMessage ControlChange(int channel, int controller, int value) {
  MidiMessage m;
  m.status = static_cast<uint8_t>(0xB0 | channel);
  m.data1 = static_cast<uint8_t>(controller);
  m.data2 = static_cast<uint8_t>(value);
  return m;
}

TEST(CorvalentEffect, MidiModeControllerBoundaries) {
  struct Case {
    int data;
    int mode;
  };
  // Controller 6 sets the mode: 118/127*13 ≈ 12.08 gives 12 and 117/127*13 ≈ 11.98 gives 11. Each
  // case uses channel data%16, so several channels are exercised.
  for (const Case c : {Case{127, 13}, Case{126, 12}, Case{118, 12}, Case{117, 11}, Case{0, 0}}) {
    TestEffect fx;
    fx.Open(44100.0);
    const MidiMessage m = ControlChange(c.data % 16, 6, c.data);
    fx.HandleMidiMessage(&m);
    EXPECT_EQ(fx.ModeIndex(), c.mode) << c.data;
    // The stored parameter is the raw data/127, not the mode snapped to a step.
    EXPECT_EQ(fx.Parameter(CorvalentEffect::kParamMode)->Value(), c.data / 127.0);
    // The effect reacts first, then the host hears a gesture.
    ASSERT_EQ(fx.events.size(), 3u);
    EXPECT_EQ(fx.events[0].what, "begin");
    // The begin event already sees the new mode, so the mode changed before the host gesture
    // started.
    EXPECT_EQ(fx.events[0].modeAtEvent, c.mode);
    EXPECT_EQ(fx.events[1].what, "notify");
    EXPECT_EQ(fx.events[1].value, c.data / 127.0);
    EXPECT_EQ(fx.events[2].what, "end");
  }
}

// A controller moves its parameter as any source does: what is heard is what
// the parameter holds (and so what a saved state keeps), and what the host is
// told. Below the pedal's dead zone that is the heel.
TEST(CorvalentEffect, MidiPedalStoresWhatIsHeard) {
  struct Case {
    int data;
    double pedal;
  };
  // Data 6 falls in the dead zone and gives 0. Data 7 gives 7/127. The pedal starts at 0.5, so the
  // dead-zone case must actively move it to the heel rather than leave it where it was.
  for (const Case c : {Case{6, 0.0}, Case{7, 7 / 127.0}, Case{127, 1.0}}) {
    TestEffect fx;
    fx.Open(44100.0);
    fx.SetParam(CorvalentEffect::kParamPedal, 0.5);
    const MidiMessage m = ControlChange(3, 4, c.data);
    fx.HandleMidiMessage(&m);
    EXPECT_EQ(fx.PedalPosition(), c.pedal);
    EXPECT_EQ(fx.Parameter(CorvalentEffect::kParamPedal)->Value(), c.pedal);
    // Unlike the mode controller, the pedal sends a single notify with no begin or end around it.
    ASSERT_EQ(fx.events.size(), 1u);
    EXPECT_EQ(fx.events[0].what, "notify");
    EXPECT_EQ(fx.events[0].param, 4);
    EXPECT_EQ(fx.events[0].value, c.pedal);
    EXPECT_EQ(fx.events[0].pedalAtEvent, c.pedal);  // told after the effect reacted
  }
}

TEST(CorvalentEffect, MidiSwitchesAndKnobs) {
  TestEffect fx;
  fx.Open(44100.0);
  struct Step {
    int controller;
    int data;
    bool driveOn;
    bool pitchOn;
  };
  // Controller 12 is the pitch switch and 13 the drive switch, and a value of 64 or more means on.
  // The first step turns pitch off while drive keeps its default of on.
  const Step steps[] = {{12, 63, true, false},
                        {12, 64, true, true},
                        {13, 0, false, true},
                        {13, 64, true, true},
                        {13, 63, false, true}};
  for (const Step& s : steps) {
    const MidiMessage m = ControlChange(9, s.controller, s.data);
    fx.HandleMidiMessage(&m);
    EXPECT_EQ(fx.DriveOn(), s.driveOn);
    EXPECT_EQ(fx.PitchOn(), s.pitchOn);
    EXPECT_EQ(fx.Parameter(CorvalentEffect::kParamDistortion)->Value(), s.driveOn ? 1.0 : 0.0);
    EXPECT_EQ(fx.Parameter(CorvalentEffect::kParamPitchSwitch)->Value(), s.pitchOn ? 1.0 : 0.0);
    ASSERT_GE(fx.events.size(), 2u);
    // begin, notify, end: the switch's position, not the controller's value
    EXPECT_EQ(fx.events[fx.events.size() - 2].value, s.data >= 64 ? 1.0 : 0.0);
  }

  fx.events.clear();
  // Controller 7 at 127 sets the level to 1.0. The effect's gain is already LevelGain(1.0) when
  // the single notify is recorded.
  const MidiMessage level = ControlChange(0, 7, 127);
  fx.HandleMidiMessage(&level);
  EXPECT_EQ(fx.Drive().LevelGainValue(), LevelGain(1.0));
  ASSERT_EQ(fx.events.size(), 1u);
  EXPECT_EQ(fx.events[0].levelGainAtEvent, LevelGain(1.0));
  EXPECT_EQ(fx.Parameter(0)->Value(), 1.0);

  const MidiMessage drive = ControlChange(0, 9, 0);
  fx.HandleMidiMessage(&drive);
  EXPECT_EQ(fx.Drive().DriveAmount(), 0.0);
  // Controller 8 at 0 sets the tone. Biquad slot 9's b0 is compared with that of an effect whose
  // tone was set to 0 through SetParam, so the MIDI path and the parameter path must design the
  // same filter.
  const MidiMessage tone = ControlChange(0, 8, 0);
  fx.HandleMidiMessage(&tone);
  EXPECT_EQ(fx.Drive().Biquads().Coefficients(9).b0, [] {
    TestEffect other;
    other.Open(44100.0);
    other.SetParam(CorvalentEffect::kParamTone, 0.0);
    return other.Drive().Biquads().Coefficients(9).b0;
  }());
}

TEST(CorvalentEffect, OtherMidiMessagesChangeNothing) {
  TestEffect fx;
  fx.Open(44100.0);
  // Controllers 5, 10, 11 and 3 are not mapped to anything.
  MidiMessage messages[] = {ControlChange(0, 5, 127), ControlChange(0, 10, 127),
                            ControlChange(0, 11, 127), ControlChange(0, 3, 127)};
  for (MidiMessage& m : messages) fx.HandleMidiMessage(&m);
  // Each message carries controller 6, the mode controller, under a status other than control
  // change: note on, note off, pitch bend, two system bytes, and 0x40, which is below 0x80 and so
  // not a status byte at all.
  for (uint8_t status : {0x90, 0x80, 0xE0, 0xF0, 0xF8, 0x40}) {
    MidiMessage m = ControlChange(0, 6, 127);
    m.status = status;
    fx.HandleMidiMessage(&m);
  }
  // A null message is ignored.
  fx.HandleMidiMessage(nullptr);
  EXPECT_EQ(fx.ModeIndex(), 0);
  EXPECT_TRUE(fx.events.empty());
  EXPECT_EQ(fx.Parameter(CorvalentEffect::kParamMode)->Value(), 0.0);
}

TEST(CorvalentEffect, DriveOnlyImpulseGivesTheCheckSamples) {
  TestEffect fx;
  fx.Open(44100.0);
  SetRouting(fx, {true, false});
  // These are the same four samples as the DrivePath impulse check at drive 0.5 and level 0.5.
  // With pitch off and the second input silent, the output is the drive path alone.
  const Signal out = fx.Run(Impulse(8, 0.5), Signal(8, 0.0));
  EXPECT_EQ(out[0], 0.008343128572473569);
  EXPECT_EQ(out[1], 0.023657835206819897);
  EXPECT_EQ(out[2], 0.04074488724489803);
  EXPECT_EQ(out[3], 0.06515412208752686);
}

TEST(CorvalentEffect, PitchDepthsAndControlBlocks) {
  TestEffect fx;
  fx.Open(44100.0);
  // 44100/32 = 1378.125 truncates to 1378, and 48000/32 = 1500. The delay line holds one second of
  // samples.
  EXPECT_EQ(fx.Pitch().ControlBlockSamples(), 1378);
  EXPECT_EQ(fx.Pitch().DelaySamples(), 44100);
  fx.SetParam(CorvalentEffect::kParamPedal, 1.0);
  // The 1e-9 keeps the product above 10 despite rounding, so truncation lands on mode 10 and not
  // 9.
  fx.SetParam(CorvalentEffect::kParamMode, 10.0 / 13.0 + 1e-9);
  ASSERT_EQ(fx.ModeIndex(), 10);
  fx.ApplyModeMapping();
  EXPECT_EQ(fx.Pitch().Mapping().targetDepth, 0.0833333334101738);
  fx.SetParam(CorvalentEffect::kParamMode, 11.0 / 13.0 + 1e-9);
  // This is read straight after SetParam with no ApplyModeMapping call, so changing the mode
  // updates the mapping by itself.
  EXPECT_EQ(fx.Pitch().Mapping().targetDepth, 0.2500000000768404);

  TestEffect other;
  other.Open(48000.0);
  EXPECT_EQ(other.Pitch().ControlBlockSamples(), 1500);
  EXPECT_EQ(other.Pitch().DelaySamples(), 48000);
  // A fractional rate uses the truncated rate for the line only.
  other.SetSampleRate(44100.5);
  other.PrepareAudio();
  // 44100.5 truncates to 44100, which gives 1378 samples per control block, while the reported
  // rate keeps the fraction.
  EXPECT_EQ(other.Pitch().ControlBlockSamples(), 1378);
  EXPECT_EQ(other.SampleRateInUse(), 44100.5);
}

TEST(CorvalentEffect, DriveOffModeZeroAddsDryToTheUnshiftedCopy) {
  TestEffect fx;
  fx.Open(44100.0);
  SetRouting(fx, {false, true});
  const Signal out = fx.Run(Impulse(4, 0.5), Signal(4, 0.0));
  // The impulse is 0.5 on the first channel only. The output is 0.5 dry plus 0.5 from the
  // unshifted copy, which gives 1.0.
  EXPECT_EQ(out[0], 1.0);
}

// Drive off, pitch on, mode 5, during the first control block (depth 0): the
// shifted copy is the summed input and only the first channel is dry.
TEST(CorvalentEffect, DriveOffDryIsTheFirstChannelOnly) {
  const Signal signal = Noise(1000, 3);
  const Signal silence(1000, 0.0);
  struct Case {
    bool onFirst;
    double factor;
  };
  // Signal on the first channel gives twice the signal, dry plus the shifted sum. On the second
  // channel it gives once, the shifted sum only.
  for (const Case c : {Case{true, 2.0}, Case{false, 1.0}}) {
    TestEffect fx;
    fx.Open(44100.0);
    fx.SetParam(CorvalentEffect::kParamMode, 5.0 / 13.0 + 1e-9);
    SetRouting(fx, {false, true});
    const Signal out = c.onFirst ? fx.Run(signal, silence) : fx.Run(silence, signal);
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_NEAR(out[i], c.factor * signal[i], 1e-15) << i;
    }
  }
}

// Modes 9 to 13 at pedal 0 shift by nothing and add no dry signal: the output
// is the input (to within the crossfade's rounding); modes 0 to 8 add it.
TEST(CorvalentEffect, NoDrySignalInShiftOnlyModes) {
  const Signal signal = Noise(6000, 5);
  for (int mode = 9; mode < 14; ++mode) {
    TestEffect fx;
    fx.Open(44100.0);
    // mode/13 plus 1e-9 selects each of modes 9 to 13; the pedal stays at its default of 0.
    fx.SetParam(CorvalentEffect::kParamMode, mode / 13.0 + 1e-9);
    SetRouting(fx, {false, true});
    const Signal out = fx.Run(signal, Signal(signal.size(), 0.0));
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], signal[i], 1e-15) << mode;
  }
  TestEffect fx;
  fx.Open(44100.0);
  // Back in default mode 0 with the pedal at 0.5, the output is twice the input: dry plus the
  // copy.
  fx.SetParam(CorvalentEffect::kParamPedal, 0.5);
  SetRouting(fx, {false, true});
  const Signal out = fx.Run(signal, Signal(signal.size(), 0.0));
  for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], 2.0 * signal[i], 1e-15) << i;
}

// Any split of the same samples into blocks gives the same output, in every
// routing, across pedal checks and delay-line wraps.
TEST(CorvalentEffect, BlockSplitsDoNotChangeTheOutput) {
  const Signal in0 = Noise(50000, 8), in1 = Noise(50000, 9);
  for (const Routing r : kRoutings) {
    Signal expected;
    // The first split, a single 50000-sample block, sets the reference, and the others must equal
    // it exactly. 50000 samples exceed the 44100-sample delay line, so the line wraps.
    for (int split : {50000, 1, 333, 1024}) {
      TestEffect fx;
      fx.Open(44100.0);
      fx.SetParam(CorvalentEffect::kParamPedal, 0.7);
      SetRouting(fx, r);
      Signal out;
      for (size_t at = 0; at < in0.size(); at += split) {
        const size_t n = std::min<size_t>(split, in0.size() - at);
        const Signal part = fx.Run(Signal(in0.begin() + at, in0.begin() + at + n),
                                   Signal(in1.begin() + at, in1.begin() + at + n));
        out.insert(out.end(), part.begin(), part.end());
      }
      if (expected.empty()) {
        expected = out;
      } else {
        ASSERT_TRUE(out == expected) << r.drive << r.pitch << " split " << split;
      }
    }
  }
}

TEST(CorvalentEffect, OutputsSharingInputBuffersGiveTheSameOutput) {
  // Longer than the drive path's working chunk, so later chunks read inputs
  // after earlier ones have written the outputs.
  const Signal in0 = Noise(5000, 10), in1 = Noise(5000, 11);
  // Which buffer each output uses: 0 and 1 the inputs, 2 and 3 their own.
  constexpr int kSharings[][2] = {{0, 1}, {1, 0}, {0, 0}, {1, 1}, {2, 0}, {1, 3}};
  for (const Routing r : kRoutings) {
    Signal expected;
    {
      TestEffect fx;
      fx.Open(44100.0);
      fx.SetParam(CorvalentEffect::kParamPedal, 0.7);
      SetRouting(fx, r);
      // Run copies the inputs into separate buffers, so this result comes from unaliased buffers.
      expected = fx.Run(in0, in1);
    }
    for (const auto& sharing : kSharings) {
      TestEffect fx;
      fx.Open(44100.0);
      fx.SetParam(CorvalentEffect::kParamPedal, 0.7);
      SetRouting(fx, r);
      // Buffers 2 and 3 are zeroed scratch outputs. In {0, 0} both outputs are the same buffer as
      // input 0.
      Signal buffers[4] = {in0, in1, Signal(in0.size()), Signal(in0.size())};
      double* ins[2] = {buffers[0].data(), buffers[1].data()};
      double* outs[2] = {buffers[sharing[0]].data(), buffers[sharing[1]].data()};
      fx.ProcessAudio(ins, outs, static_cast<int>(in0.size()));
      ASSERT_TRUE(buffers[sharing[0]] == expected && buffers[sharing[1]] == expected)
          << r.drive << r.pitch << " outputs in buffers " << sharing[0] << sharing[1];
    }
  }
}

TEST(CorvalentEffect, BothSectionsOffPassTheSum) {
  TestEffect fx;
  fx.Open(44100.0);
  SetRouting(fx, {false, false});
  const Signal a = Noise(100, 1), b = Noise(100, 2);
  const Signal out = fx.Run(a, b);
  // The exact sum b + a: no gain, filtering or rounding beyond the single addition.
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], b[i] + a[i]);
}

// Switching a section off and on resumes its filters and delay line where
// they stopped; the switch takes effect at the next block.
TEST(CorvalentEffect, StateSurvivesSwitchChanges) {
  const Signal a = Noise(3000, 21), b = Noise(2000, 22), c = Noise(3000, 23);
  TestEffect steady;
  steady.Open(44100.0);
  // Both sections stay on throughout; the b block is skipped entirely.
  steady.Run(a, a);
  const Signal expected = steady.Run(c, c);

  TestEffect toggled;
  toggled.Open(44100.0);
  toggled.Run(a, a);
  SetRouting(toggled, {false, false});
  const Signal passed = toggled.Run(b, b);
  // With both sections off, each sample is the exact sum of the two inputs, here 2b.
  for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(passed[i], b[i] + b[i]);
  SetRouting(toggled, {true, true});
  // Output for c matches the steady run, so processing b with the sections off did not advance
  // their filters or delay line.
  EXPECT_TRUE(toggled.Run(c, c) == expected);
}

// Only a new rate clears the filters and the pitch engine.
TEST(CorvalentEffect, SetUpRunsOnlyOnANewRate) {
  const Signal a = Noise(4000, 31), b = Noise(4000, 32);
  TestEffect reference;
  reference.Open(44100.0);
  reference.Run(a, a);
  const Signal continued = reference.Run(b, b);
  TestEffect fresh;
  fresh.Open(44100.0);
  const Signal fromSilence = fresh.Run(b, b);

  TestEffect fx;
  fx.Open(44100.0);
  fx.Run(a, a);
  // Preparing twice at the same rate, even after a block-size change, keeps the state, so the
  // output continues as if nothing happened.
  fx.PrepareAudio();
  fx.SetBlockSize(512);
  fx.PrepareAudio();
  EXPECT_TRUE(fx.Run(b, b) == continued);

  TestEffect moved;
  moved.Open(44100.0);
  moved.Run(a, a);
  // A detour to 48000 and back counts as a new rate each time, and the state is cleared to what a
  // fresh effect holds.
  moved.SetSampleRate(48000.0);
  moved.PrepareAudio();
  moved.SetSampleRate(44100.0);
  moved.PrepareAudio();
  EXPECT_TRUE(moved.Run(b, b) == fromSilence);
}

TEST(CorvalentEffect, UnusableSampleRatesKeepThePreviousSetUp) {
  TestEffect fx;
  fx.Open(48000.0);
  // Zero, negative, 31, 1e12, NaN and infinity are each refused, and the 48000 set-up with its
  // one-second line stays in place.
  for (double rate : {0.0, -44100.0, 31.0, 1e12, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()}) {
    fx.SetSampleRate(rate);
    fx.PrepareAudio();
    EXPECT_EQ(fx.SampleRateInUse(), 48000.0) << rate;
    EXPECT_EQ(fx.Pitch().DelaySamples(), 48000) << rate;
  }
  // A refused first rate leaves the effect without a set-up, still usable.
  TestEffect unset;
  // The rate is refused before the first Open, so the pitch engine is never prepared. Every
  // routing must still give finite output.
  unset.SetSampleRate(0.0);
  unset.Open(0.0);
  EXPECT_FALSE(unset.Pitch().Ready());
  for (const Routing r : kRoutings) {
    SetRouting(unset, r);
    for (double v : unset.Run(Noise(3000, 4), Noise(3000, 5))) ASSERT_TRUE(std::isfinite(v));
  }
}

TEST(CorvalentEffect, BlocksBeforeAnySetUpAreSafe) {
  for (const Routing r : kRoutings) {
    TestEffect fx;
    {
      // Parameters are reset under the lock, but no rate is set and PrepareAudio is never called.
      PlugLock lock(fx.Mutex());
      fx.ResetAllParameters();
    }
    SetRouting(fx, r);
    const Signal a = Noise(2000, 6);
    const Signal out = fx.Run(a, a);
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_TRUE(std::isfinite(out[i]));
      if (!r.drive) {
        ASSERT_EQ(out[i], a[i] + a[i]);  // pitch sits out without a line
      }
    }
  }
}

// NaN, infinity or absurd magnitudes in the input are taken as silence: the
// output afterwards is what silence would have given.
TEST(CorvalentEffect, NonFiniteInputDoesNotPoisonTheState) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e300};
  const Signal after = Noise(5000, 41);
  for (const Routing r : kRoutings) {
    TestEffect clean;
    clean.Open(44100.0);
    SetRouting(clean, r);
    const Signal quiet = clean.Run(Signal(64, 0.0), Signal(64, 0.0));
    const Signal expected = clean.Run(after, after);
    for (double v : bad) {
      TestEffect fx;
      fx.Open(44100.0);
      SetRouting(fx, r);
      Signal poisoned(64, 0.0);
      // Two bad samples in a 64-sample block. The output must equal a silent block's output, and
      // the next block must match the clean run's.
      poisoned[10] = v;
      poisoned[40] = v;
      EXPECT_TRUE(fx.Run(poisoned, Signal(64, 0.0)) == quiet);
      EXPECT_TRUE(fx.Run(after, after) == expected) << r.drive << r.pitch << " " << v;
    }
  }
}

TEST(CorvalentEffect, NullOrEmptyBlocksAreRefused) {
  TestEffect fx;
  fx.Open(44100.0);
  double buffer[4] = {1.0, 2.0, 3.0, 4.0};
  // The second channel pointer is null; passed as inputs or as outputs, the call must write
  // nothing.
  double* one[2] = {buffer, nullptr};
  double* two[2] = {buffer, buffer};
  fx.ProcessAudio(nullptr, nullptr, 4);
  fx.ProcessAudio(one, two, 4);
  fx.ProcessAudio(two, one, 4);
  // Zero and negative sample counts are refused too. buffer stays 1..4 only if no call wrote to
  // it.
  fx.ProcessAudio(two, two, 0);
  fx.ProcessAudio(two, two, -5);
  EXPECT_EQ(buffer[0], 1.0);
  EXPECT_EQ(buffer[3], 4.0);
}

}  // namespace
