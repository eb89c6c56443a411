// The editor in a real window inside the host's, opened and closed over and
// over from the interface thread while audio runs on another thread and
// automation on a third, as the strictest validators do. On a virtual X
// server of the test's own (scripts/with-xvfb.sh), or on wine's desktop.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "tests/validate/ValidatorHost.h"
#if defined(_WIN32)
#include "tests/win32/Win32TestHost.h"
#else
#include "tests/x11/X11TestHost.h"
#endif

namespace {

#if defined(_WIN32)
// The host's window; its thread's messages run the editor's timer.
class HostParent {
 public:
  bool Ok() const { return window_.Handle() != nullptr; }
  void* Handle() const { return window_.Handle(); }
  void Pump() { win32test::PumpFor(2); }

 private:
  win32test::HostWindow window_{400, 360};
};
#else
// The host's window on a connection of its own; the editor has its own.
class HostParent {
 public:
  bool Ok() const { return window_.Ok(); }
  void* Handle() const { return reinterpret_cast<void*>(window_.Parent()); }
  void Pump() {}

 private:
  x11test::X11TestHost window_{400, 360};
};
#endif

constexpr int kCycles = 200;
constexpr int kBlock = 512;
constexpr float kLoudest = 1000.0f;

// Processes random block sizes, each after a MIDI control change, until told
// to stop; clears `bounded` on any sample that is not finite or too loud.
void ProcessUntil(vst::AEffect* effect, FakeHost& host, const std::atomic<bool>& stop,
                  std::atomic<bool>& bounded) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> size(1, kBlock);
  const std::vector<float> tone = GuitarTone(kBlock, 48000.0);
  std::vector<float> left(kBlock), right(kBlock);
  const int controllers[] = {4, 6, 7, 8, 9, 12, 13};
  while (!stop) {
    vst::VstMidiEvent event{};
    event.type = vst::kVstMidiType;
    event.byteSize = sizeof event;
    event.midiData[0] = static_cast<char>(0xB0);
    event.midiData[1] = static_cast<char>(controllers[random() % 7]);
    event.midiData[2] = static_cast<char>(random() % 128);
    vst::VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<vst::VstEvent*>(&event);
    host.Dispatch(vst::effProcessEvents, 0, 0, &list);
    float* in[2] = {const_cast<float*>(tone.data()), const_cast<float*>(tone.data())};
    float* out[2] = {left.data(), right.data()};
    const int n = size(random);
    effect->processReplacing(effect, in, out, n);
    for (int i = 0; i < n; ++i) {
      const float sample = left[static_cast<size_t>(i)];
      if (!std::isfinite(sample) || std::fabs(sample) > kLoudest) bounded = false;
    }
  }
}

void AutomateUntil(vst::AEffect* effect, const std::atomic<bool>& stop) {
  std::mt19937 random(12);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  while (!stop) {
    const int index = static_cast<int>(random() % static_cast<unsigned>(effect->numParams));
    effect->setParameter(effect, index, unit(random));
    std::this_thread::yield();
  }
}

TEST(EditorWindow, OpenCloseCyclesWhileProcessingAndAutomating) {
  HostParent window;
  if (!window.Ok()) GTEST_SKIP() << "no host window";
  auto host = StartedInstance(48000.0, kBlock);
  vst::AEffect* effect = host->effect;
  ASSERT_NE(effect, nullptr);
  ASSERT_TRUE(effect->flags & vst::effFlagsHasEditor);
  std::atomic<bool> stop{false};
  std::atomic<bool> bounded{true};
  std::thread audio([&] { ProcessUntil(effect, *host, stop, bounded); });
  std::thread automation([&] { AutomateUntil(effect, stop); });

  int opened = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    const vst::ERect* rect = nullptr;
    ASSERT_EQ(host->Dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 363);
    EXPECT_EQ(rect->bottom - rect->top, 334);
    // Hosts differ: some idle the editor many times, some never.
    opened += host->Dispatch(vst::effEditOpen, 0, 0, window.Handle()) == 1;
    for (int idle = 0; idle < cycle % 4; ++idle) {
      host->Dispatch(vst::effEditIdle);
      window.Pump();
    }
    host->Dispatch(vst::effEditClose);
  }
  stop = true;
  audio.join();
  automation.join();
  EXPECT_EQ(opened, kCycles);
  EXPECT_TRUE(bounded);
}

// Hosts stop the audio and close the instance while its window is still
// open; the next instance opens into the same host window.
TEST(EditorWindow, InstancesClosedWithTheirWindowOpen) {
  HostParent window;
  if (!window.Ok()) GTEST_SKIP() << "no host window";
  for (int round = 0; round < 20; ++round) {
    auto host = StartedInstance(44100.0, kBlock);
    vst::AEffect* effect = host->effect;
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(host->Dispatch(vst::effEditOpen, 0, 0, window.Handle()), 1);
    std::atomic<bool> stop{false};
    std::atomic<bool> bounded{true};
    std::thread audio([&] { ProcessUntil(effect, *host, stop, bounded); });
    for (int idle = 0; idle < 5; ++idle) {
      host->Dispatch(vst::effEditIdle);
      window.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    audio.join();
    EXPECT_TRUE(bounded) << "round " << round;
  }
}

}  // namespace
