// A host's threads at once: audio on one, automation on another, MIDI and
// requests on a third, as the strictest validators run them. Built for the
// thread sanitizer too.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "tests/validate/ValidatorHost.h"

namespace {

constexpr int kBlocks = 3000;
// Random settings can make the tone loud (about 16 with every control at its
// end); a filter gone unstable gives far more.
constexpr float kLoudest = 1000.0f;

TEST(Threads, AutomationAndMidiWhileProcessing) {
  auto host = StartedInstance(48000.0, 1024);
  vst::AEffect* effect = host->effect;
  ASSERT_NE(effect, nullptr);
  std::atomic<bool> done{false};
  std::atomic<bool> bounded{true};

  std::thread audio([&] {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> size(1, 1024);
    const std::vector<float> tone = GuitarTone(1024, 48000.0);
    std::vector<float> left(1024), right(1024);
    for (int block = 0; block < kBlocks; ++block) {
      float* in[2] = {const_cast<float*>(tone.data()), const_cast<float*>(tone.data())};
      float* out[2] = {left.data(), right.data()};
      const int n = size(random);
      effect->processReplacing(effect, in, out, n);
      for (int i = 0; i < n; ++i) {
        if (!std::isfinite(left[static_cast<size_t>(i)]) ||
            std::fabs(left[static_cast<size_t>(i)]) > kLoudest) {
          bounded = false;
        }
      }
    }
    done = true;
  });

  std::thread automation([&] {
    std::mt19937 random(2);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    while (!done) {
      const int index = static_cast<int>(random() % static_cast<unsigned>(effect->numParams));
      effect->setParameter(effect, index, unit(random));
      (void)effect->getParameter(effect, index);
    }
  });

  // MIDI control changes interleaved with the automation, and the requests a
  // host's interface thread makes meanwhile.
  std::mt19937 random(3);
  const int controllers[] = {4, 6, 7, 8, 9, 12, 13};
  char text[256];
  while (!done) {
    vst::VstMidiEvent event{};
    event.type = vst::kVstMidiType;
    event.byteSize = sizeof event;
    event.midiData[0] = static_cast<char>(0xB0 | (random() % 16));
    event.midiData[1] = static_cast<char>(controllers[random() % 7]);
    event.midiData[2] = static_cast<char>(random() % 128);
    vst::VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<vst::VstEvent*>(&event);
    host->Dispatch(vst::effProcessEvents, 0, 0, &list);
    const int index = static_cast<int>(random() % 7);
    host->Dispatch(vst::effGetParamDisplay, index, 0, text);
    host->Dispatch(vst::effVendorSpecific, 7, index, text, 0.5f);
    host->Dispatch(vst::effEditIdle);
    void* chunk = nullptr;
    if (random() % 8 == 0) host->Dispatch(vst::effGetChunk, 0, 0, &chunk);
    if (random() % 64 == 0) host->Dispatch(vst::effSetProgram, 0, static_cast<int>(random() % 16));
  }
  audio.join();
  automation.join();
  EXPECT_TRUE(bounded);
}

// Editor requests from the interface thread while audio runs, with no parent
// window to open into (EditorWindowTest opens real ones).
TEST(Threads, EditorRequestsWhileProcessing) {
  auto host = StartedInstance(48000.0, 256);
  vst::AEffect* effect = host->effect;
  ASSERT_NE(effect, nullptr);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> block(256, 0.2f);
    float* channels[2] = {block.data(), block.data()};
    while (!done) effect->processReplacing(effect, channels, channels, 256);
  });
  for (int cycle = 0; cycle < 200; ++cycle) {
    const vst::ERect* rect = nullptr;
    host->Dispatch(vst::effEditGetRect, 0, 0, &rect);
    host->Dispatch(vst::effEditOpen, 0, 0, nullptr);
    host->Dispatch(vst::effEditIdle);
    host->Dispatch(vst::effEditClose);
  }
  done = true;
  audio.join();
}

// Hosts create and destroy instances from several threads at once.
TEST(Threads, InstancesCreatedAndClosedConcurrently) {
  auto cycle = [](int rounds) {
    for (int i = 0; i < rounds; ++i) {
      auto host = StartedInstance(44100.0, 256);
      ASSERT_NE(host->effect, nullptr);
      std::vector<float> block(256, 0.1f);
      float* channels[2] = {block.data(), block.data()};
      host->effect->processReplacing(host->effect, channels, channels, 256);
    }
  };
  std::thread a(cycle, 40), b(cycle, 40);
  cycle(40);
  a.join();
  b.join();
}

}  // namespace
