/*
 * Tests the audio side of an effect instance made through VSTPluginMain and driven by FakeHost.
 * The three process callbacks must agree sample for sample. Oversized, empty or negative frame
 * counts and missing buffers must be handled, and every block must ask for MIDI. Unusable block
 * sizes, sample rates and parameter values must be ignored or clamped. The last test runs audio on
 * one thread while a second thread resizes, reloads and switches programs. Each test builds its
 * own host, so the tests share no plug-in state; the tone and render helpers at the top are reused
 * throughout.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "framework/vst/IProcessorVST.h"
#include "framework/vst/VSTPluginMain.h"
#include "tests/support/FakeHost.h"

namespace {

// A guitar-like test tone: a decaying mix of partials, deterministic.
std::vector<float> TestTone(size_t frames, double phase) {
  // The time step always assumes 48000 Hz, whatever rate the host was started with. The phase
  // shifts only the 110 Hz partial, so the two channels differ, and the peak stays within 0.4 +
  // 0.2 = 0.6.
  std::vector<float> tone(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / 48000.0;
    tone[i] = static_cast<float>(0.4 * std::sin(2.0 * 3.141592653589793 * 110.0 * t + phase) +
                                 0.2 * std::sin(2.0 * 3.141592653589793 * 330.0 * t));
  }
  return tone;
}

// Renders a stereo tone through processReplacing in blocks of blockFrames.
std::vector<float> RenderReplacing(FakeHost& host, const std::vector<float>& left,
                                   const std::vector<float>& right, size_t blockFrames) {
  // The result is interleaved as L, R, L, R, so one vector comparison covers both channels; the
  // per-channel vectors are only merged into it after all blocks have run.
  std::vector<float> out(left.size() * 2);
  std::vector<float> outLeft(left.size()), outRight(left.size());
  // The last block is whatever is left. For example, 5000 frames in blocks of 64 gives 78 full
  // blocks (4992 frames) and a final call of 8.
  for (size_t at = 0; at < left.size(); at += blockFrames) {
    const size_t n = std::min(blockFrames, left.size() - at);
    // processReplacing takes float** for its inputs as well, so the const is cast away; the input
    // vectors are expected to be only read.
    float* in[2] = {const_cast<float*>(left.data() + at), const_cast<float*>(right.data() + at)};
    float* outs[2] = {outLeft.data() + at, outRight.data() + at};
    host.effect->processReplacing(host.effect, in, outs, static_cast<vst::VstInt32>(n));
  }
  for (size_t i = 0; i < left.size(); ++i) {
    out[2 * i] = outLeft[i];
    out[2 * i + 1] = outRight[i];
  }
  return out;
}

// The three delivery paths each get a fresh instance, so their filter states start equal. With
// 2048 frames in blocks of 512 each path runs exactly four calls, and every call is checked
// against the processReplacing reference.
TEST(AudioCallbacks, ThreeDeliveriesAgree) {
  const std::vector<float> left = TestTone(2048, 0.0);
  const std::vector<float> right = TestTone(2048, 1.0);
  FakeHost replacing(&VSTPluginMain);
  replacing.Start();
  const std::vector<float> reference = RenderReplacing(replacing, left, right, 512);

  FakeHost accumulating(&VSTPluginMain);
  accumulating.Start();
  FakeHost doubled(&VSTPluginMain);
  doubled.Start();
  // Widening float to double is exact, so the double path gets the same input values as the float
  // paths.
  std::vector<double> dLeft(left.begin(), left.end()), dRight(right.begin(), right.end());
  for (size_t at = 0; at < left.size(); at += 512) {
    // The accumulating buffers are refilled with 0.5 for each block, so after process adds its
    // output each sample must read exactly 0.5 plus the replacing result.
    std::vector<float> accLeft(512, 0.5f), accRight(512, 0.5f);
    float* in[2] = {const_cast<float*>(left.data() + at), const_cast<float*>(right.data() + at)};
    float* outs[2] = {accLeft.data(), accRight.data()};
    accumulating.effect->process(accumulating.effect, in, outs, 512);

    std::vector<double> outLeft(512), outRight(512);
    double* dIn[2] = {dLeft.data() + at, dRight.data() + at};
    double* dOut[2] = {outLeft.data(), outRight.data()};
    doubled.effect->processDoubleReplacing(doubled.effect, dIn, dOut, 512);

    for (size_t i = 0; i < 512; ++i) {
      const float expectedLeft = reference[2 * (at + i)];
      // The double output must round back to exactly the float result, not just come close to it.
      EXPECT_EQ(static_cast<float>(outLeft[i]), expectedLeft) << at + i;
      EXPECT_EQ(static_cast<float>(outRight[i]), reference[2 * (at + i) + 1]) << at + i;
      EXPECT_EQ(accLeft[i], 0.5f + expectedLeft) << at + i;
    }
  }
  // Without this energy check, three paths that all produced silence would still agree and pass.
  double energy = 0.0;
  for (float s : reference) energy += static_cast<double>(s) * static_cast<double>(s);
  EXPECT_GT(energy, 1.0) << "the effect produced sound";
}

// The instance announces 64-frame blocks but is then handed all 5000 frames in one call. That
// output must match a second instance fed 64 frames at a time, bit for bit, so the long call has
// to be split into 64-frame pieces.
TEST(AudioCallbacks, FrameCountBeyondTheAnnouncedBlockIsServedInPieces) {
  const std::vector<float> left = TestTone(5000, 0.0);
  const std::vector<float> right = TestTone(5000, 0.5);
  FakeHost small(&VSTPluginMain);
  small.Start(48000.0, 64);
  const std::vector<float> oneCall = RenderReplacing(small, left, right, 5000);
  FakeHost reference(&VSTPluginMain);
  reference.Start(48000.0, 64);
  const std::vector<float> blocks = RenderReplacing(reference, left, right, 64);
  EXPECT_EQ(oneCall, blocks);
}

TEST(AudioCallbacks, EmptyOrNegativeFrameCountsDoNothing) {
  FakeHost host(&VSTPluginMain);
  host.Start();
  std::vector<float> buffer(8, 0.75f);
  std::vector<double> doubles(8, 0.75);
  float* channels[2] = {buffer.data(), buffer.data()};
  double* dChannels[2] = {doubles.data(), doubles.data()};
  for (vst::VstInt32 frames : {0, -1, -4096, std::numeric_limits<vst::VstInt32>::min()}) {
    host.effect->processReplacing(host.effect, channels, channels, frames);
    host.effect->process(host.effect, channels, channels, frames);
    host.effect->processDoubleReplacing(host.effect, dChannels, dChannels, frames);
    host.effect->processReplacing(host.effect, nullptr, nullptr, frames);
  }
  EXPECT_EQ(buffer, std::vector<float>(8, 0.75f));
  EXPECT_EQ(doubles, std::vector<double>(8, 0.75));
}

// Three shapes of missing buffers: a null input array, null input and output arrays, and null
// channel pointers. The right output pointer stays null throughout, and the left output starts at
// 9.0, so it must be overwritten with near-silence.
TEST(AudioCallbacks, MissingHostBuffersAreSilenceAndNotWritten) {
  FakeHost host(&VSTPluginMain);
  host.Start();
  std::vector<float> out(256, 9.0f);
  float* outs[2] = {out.data(), nullptr};
  host.effect->processReplacing(host.effect, nullptr, outs, 256);
  host.effect->processReplacing(host.effect, nullptr, nullptr, 256);
  float* ins[2] = {nullptr, nullptr};
  host.effect->processReplacing(host.effect, ins, outs, 256);
  // Silence in, silence out: only the filters' anti-denormal offsets remain.
  for (float s : out) ASSERT_LT(std::fabs(s), 1e-12f);
}

// Calls made during Start are cleared first, so the count covers only the three blocks: one
// audioMasterWantMidi request per block.
TEST(AudioCallbacks, WantsMidiOnEveryBlock) {
  FakeHost host(&VSTPluginMain);
  host.Start();
  host.calls.clear();
  std::vector<float> buffer(64);
  float* channels[2] = {buffer.data(), buffer.data()};
  for (int i = 0; i < 3; ++i) host.effect->processReplacing(host.effect, channels, channels, 64);
  EXPECT_EQ(host.Count(vst::audioMasterWantMidi), 3);
}

// Zero, negative and very negative block sizes keep the 256-frame scratch. A request for 2^30
// frames is capped at 8192 at most. A 20000-frame single call then has to be served in
// scratch-sized pieces and still come out finite.
TEST(HostSettings, UnusableBlockSizesKeepAUsableScratch) {
  FakeHost host(&VSTPluginMain);
  host.Start(48000.0, 256);
  IProcessorVST* plug = IProcessorVST::FromEffect(host.effect);
  for (vst::VstIntPtr size : {vst::VstIntPtr{0}, vst::VstIntPtr{-1}, vst::VstIntPtr{-100000}}) {
    host.Dispatch(vst::effSetBlockSize, 0, size);
    EXPECT_EQ(plug->Plug().ScratchFrames(), 256) << size;
  }
  host.Dispatch(vst::effSetBlockSize, 0, vst::VstIntPtr{1} << 30);
  EXPECT_GE(plug->Plug().ScratchFrames(), 256);
  EXPECT_LE(plug->Plug().ScratchFrames(), 8192) << "no absurd allocation";
  const std::vector<float> tone = TestTone(20000, 0.0);
  const std::vector<float> out = RenderReplacing(host, tone, tone, 20000);
  for (float s : out) ASSERT_TRUE(std::isfinite(s));
}

// The rate travels in the float opt argument. Zero, negative, NaN, infinity and 1e12 must all
// leave 48000 in place, while 96000 is taken.
TEST(HostSettings, UnusableSampleRatesAreIgnored) {
  FakeHost host(&VSTPluginMain);
  host.Start(48000.0, 256);
  IProcessorVST* plug = IProcessorVST::FromEffect(host.effect);
  for (float rate : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                     std::numeric_limits<float>::infinity(), 1e12f}) {
    host.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
    EXPECT_EQ(plug->Plug().SampleRate(), 48000.0) << rate;
  }
  host.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, 96000.0f);
  EXPECT_EQ(plug->Plug().SampleRate(), 96000.0);
}

// This follows a host that only scans: it opens, reads the name and sends a mains-off without ever
// switching on, then still calls processReplacing, which must give finite samples.
TEST(HostSettings, ScannerThatNeverSwitchesOnIsServed) {
  FakeHost host(&VSTPluginMain);
  host.Dispatch(vst::effOpen);
  EXPECT_EQ(host.Text(vst::effGetEffectName), "Corvalent");
  host.Dispatch(vst::effMainsChanged, 0, 0);
  std::vector<float> buffer(64, 0.1f);
  float* channels[2] = {buffer.data(), buffer.data()};
  host.effect->processReplacing(host.effect, channels, channels, 64);
  for (float s : buffer) EXPECT_TRUE(std::isfinite(s));
}

// Parameter 1 stays at its 0.5 default because NaN and infinity are ignored rather than clamped.
// Index 6 acts as a switch: 0.7 reads back as 1 and 0.49 as 0.
TEST(HostParameters, SetAndGetThroughTheRecord) {
  FakeHost host(&VSTPluginMain);
  host.Start();
  vst::AEffect* e = host.effect;
  struct Case {
    const char* name;
    vst::VstInt32 index;
    float value;
    float expected;  // what parameter index then reads back
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"plain", 0, 0.25f, 0.25f},
      {"above one is one", 0, 1.5f, 1.0f},
      {"below zero is zero", 0, -0.5f, 0.0f},
      {"not a number changes nothing", 1, nan, 0.5f},
      {"infinity changes nothing", 1, inf, 0.5f},
      {"switch rounds to a state", 6, 0.7f, 1.0f},
      {"switch below a half is off", 6, 0.49f, 0.0f},
  };
  for (const Case& c : cases) {
    e->setParameter(e, c.index, c.value);
    EXPECT_EQ(e->getParameter(e, c.index), c.expected) << c.name;
  }
  // The call log is cleared here, so the emptiness check covers only the invalid indices -1, 7 and
  // 1000. Setting any of them must neither store a value nor call the host.
  host.calls.clear();
  for (vst::VstInt32 index : {-1, 7, 1000}) {
    e->setParameter(e, index, 0.3f);
    EXPECT_EQ(e->getParameter(e, index), 0.0f) << index;
  }
  EXPECT_TRUE(host.calls.empty()) << "host changes are not echoed to the host";
}

}  // namespace

namespace {

// Audio on one thread while the host's other thread reconfigures: the plug-in
// lock must keep block-size changes (which reallocate the scratch buffers)
// and state loads away from a block in progress.
TEST(Threads, HostRequestsDuringAudioLeaveTheOutputFinite) {
  // finite is written only on the audio thread and read only after join, and the join orders those
  // accesses. done and round cross between the threads, so they are atomic.
  FakeHost host(&VSTPluginMain);
  host.Start(48000.0, 512);
  vst::AEffect* e = host.effect;
  std::atomic<bool> done{false};
  // Rounds of host requests so far: the audio thread keeps going until some
  // have overlapped it, however fast its blocks are.
  std::atomic<int> round{0};
  bool finite = true;
  std::thread audio([&] {
    std::vector<float> left = TestTone(512, 0.0), right = TestTone(512, 1.0);
    std::vector<float> outLeft(512), outRight(512);
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outLeft.data(), outRight.data()};
    // At least 400 blocks run, and the loop keeps going until three rounds of requests have
    // finished, so some requests always overlap audio however quickly the blocks complete.
    for (int block = 0; block < 400 || round < 3; ++block) {
      e->processReplacing(e, ins, outs, 512);
      for (float s : outLeft) finite = finite && std::isfinite(s);
    }
    done = true;
  });
  while (!done) {
    // Block sizes below what the audio thread sends: served in pieces.
    e->dispatcher(e, vst::effSetBlockSize, 0, 64 + (round % 5) * 100, nullptr, 0.0f);
    e->setParameter(e, round % 7, static_cast<float>(round % 10) / 10.0f);
    void* data = nullptr;
    // The chunk memory belongs to the plug-in, so it is copied into a separate vector before it is
    // loaded back with effSetChunk.
    const vst::VstIntPtr size = e->dispatcher(e, vst::effGetChunk, 1, 0, &data, 0.0f);
    std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);
    e->dispatcher(e, vst::effSetChunk, 1, size, chunk.data(), 0.0f);
    // round % 16 keeps the program number within the sixteen programs.
    e->dispatcher(e, vst::effSetProgram, 0, round % 16, nullptr, 0.0f);
    ++round;
  }
  audio.join();
  EXPECT_TRUE(finite);
  EXPECT_GE(round.load(), 3);
}

}  // namespace
