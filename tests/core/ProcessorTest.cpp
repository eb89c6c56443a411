/*
 * Checks the processor base through small subclasses. It covers construction defaults, the cutting
 * of long names, and how a value set from the GUI or the host is stored, reacted to and told to
 * the host. It also covers how queued MIDI messages split an audio block, the recursive plug-in
 * mutex, and the module-wide lock and handle. PathPlug is both the processor and its own host
 * side, so a single log shows each reaction, each host notice and each audio block in the order
 * they happen. Each case builds a fresh PathPlug, sets block size and activity, then clears the
 * log before acting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "framework/os/Module.h"
#include "tests/support/TestProcessor.h"

namespace {

// Seven parameters exist but none is initialised yet, and indexes outside 0..6 give null rather
// than failing. The sixteen presets get numbered placeholder names, and the block size stays 0
// until it is set. Asking for the version with true gives the decimal 20100 for the 0x20100
// version; false returns it unchanged.
TEST(Processor, ConstructionDefaults) {
  TestProcessor plug;
  EXPECT_EQ(plug.NParams(), 7);
  EXPECT_EQ(plug.Parameter(0)->Kind(), kParamUninitialised);
  EXPECT_EQ(plug.Parameter(-1), nullptr);
  EXPECT_EQ(plug.Parameter(7), nullptr);
  EXPECT_EQ(plug.NPresets(), 16);
  EXPECT_STREQ(plug.PresetName(0), "- 1 -");
  EXPECT_STREQ(plug.PresetName(15), "- 16 -");
  EXPECT_STREQ(plug.EffectName(), "Corvalent");
  EXPECT_STREQ(plug.VendorName(), "Velorbit");
  EXPECT_EQ(plug.SampleRate(), 44100.0);
  EXPECT_EQ(plug.BlockSize(), 0);
  EXPECT_EQ(plug.GetEffectVersion(true), 20100);
  EXPECT_EQ(plug.GetEffectVersion(false), 0x20100);
  // The buffer starts non-empty so the test can show that a failed lookup still clears it.
  char note[64] = "x";
  EXPECT_FALSE(plug.GetMidiNoteName(60, note));
  EXPECT_STREQ(note, "");
}

// Names longer than the stored size keep only their first 127 characters, and a null vendor
// becomes an empty string.
TEST(Processor, LongIdentityNamesAreCut) {
  const std::string longName(300, 'a');
  PluginIdentity identity = TestIdentity(0, nullptr, 0, longName.c_str(), nullptr);
  // The product name is set after TestIdentity, so both names are cut from the same 300-character
  // source.
  identity.productName = longName.c_str();
  IProcessorBase plug(identity);
  EXPECT_EQ(std::string(plug.EffectName()), longName.substr(0, 127));
  EXPECT_EQ(std::string(plug.ProductName()), longName.substr(0, 127));
  EXPECT_STREQ(plug.VendorName(), "");
}

TEST(Processor, SetParameterFromGUIStoresRoundedReportsGiven) {
  TestProcessor plug;
  plug.Parameter(6)->InitEnumerated("Pitch", 0, 2);
  plug.SetParameterFromGUI(6, 0.7);
  EXPECT_EQ(plug.Parameter(6)->Value(), 1.0);
  ASSERT_EQ(plug.Notified().size(), 1u);
  EXPECT_EQ(plug.Notified()[0].first, 6);
  EXPECT_EQ(plug.Notified()[0].second, 0.7);
  EXPECT_EQ(plug.changed, std::vector<int>{6});

  // Out-of-range indexes and NaN are dropped before any store, notice or reaction, so the counts
  // and the stored 1.0 stay as they were.
  plug.SetParameterFromGUI(-1, 0.5);
  plug.SetParameterFromGUI(7, 0.5);
  plug.SetParameterFromGUI(6, std::nan(""));
  EXPECT_EQ(plug.Notified().size(), 1u);
  EXPECT_EQ(plug.changed.size(), 1u);
  EXPECT_EQ(plug.Parameter(6)->Value(), 1.0);
}

// One log for everything a value sets off: the plug-in's reaction (with the
// value it found stored) and what the host heard.
class PathPlug : public IProcessorBase, public IHostSide {
 public:
  // One channel config and two parameters. The plug-in registers itself as its host side so that
  // host notices land in the same log as reactions.
  PathPlug() : IProcessorBase(TestIdentity(2, "1-1", 1)) {
    Parameter(0)->InitContinuous("Level", 5.0, 0.0, 10.0, 0.1, "");
    Parameter(1)->InitEnumerated("Switch", 0, 2);
    SetHost(this);
  }
  // Logs the value found stored after the change, not the value given, so rounding shows up in the
  // log.
  void ParameterChanged(int p) override { Log("react", p, Parameter(p)->Value()); }
  void BeginParamGesture(int p) override { Log("begin", p, 0.0); }
  void NotifyParamChange(int p, double v) override { Log("notify", p, v); }
  void EndParamGesture(int p) override { Log("end", p, 0.0); }
  // Marks each audio block so the log shows whether a reaction ran before it or as part of it.
  void ProcessAudio(double**, double**, int) override { log.emplace_back("block"); }

  std::vector<std::string> log;

 private:
  // Uses %g so that 1.0 logs as "1" and 0.7 as "0.7", matching the expected strings.
  void Log(const char* what, int p, double v) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %d %g", what, p, v);
    log.emplace_back(line);
  }
};

// Suspended, the plug-in reacts at once; active, the audio thread reacts at
// the next block. The host is told of the value as given, after the store.
TEST(Processor, EverySourceTakesOnePathStoreReactTell) {
  struct Case {
    HostNotice notice;
    bool active;
    std::vector<std::string> log;
  };
  // Parameter 1 has two steps, so 0.7 is stored and reacted to as 1 while the host notice carries
  // 0.7. Only kGesture wraps the notice in begin and end. When active, the notice goes out at once
  // and the reaction waits for the block.
  const Case cases[] = {
      {HostNotice::kNone, false, {"react 1 1", "block"}},
      {HostNotice::kChange, false, {"react 1 1", "notify 1 0.7", "block"}},
      {HostNotice::kGesture, false, {"react 1 1", "begin 1 0", "notify 1 0.7", "end 1 0", "block"}},
      {HostNotice::kNone, true, {"react 1 1", "block"}},
      {HostNotice::kChange, true, {"notify 1 0.7", "react 1 1", "block"}},
  };
  for (const Case& c : cases) {
    PathPlug plug;
    plug.SetBlockSize(16);
    plug.SetActive(c.active);
    // Construction and setup may already log; clearing leaves only what the set and the block
    // produce.
    plug.log.clear();
    plug.SetParameterNormalized(1, 0.7, c.notice);
    plug.ProcessDoubleBlock(nullptr, nullptr, 16);
    EXPECT_EQ(plug.log, c.log);
  }
}

// A state or a preset is handed to the audio thread whole: every parameter
// reacts at the same block boundary.
TEST(Processor, RestoresReachTheAudioThreadTogether) {
  PathPlug plug;
  plug.SetBlockSize(16);
  plug.SetActive(true);
  IStateChunk chunk;
  chunk.PutDouble(2.5);
  chunk.PutDouble(1.0);
  plug.log.clear();
  // Two doubles of 8 bytes each, so the returned 16 is the position just past the last value read.
  // Nothing reacts yet because the plug-in is active.
  EXPECT_EQ(plug.UnserializeParams(&chunk, 0), 16);
  EXPECT_TRUE(plug.log.empty());
  plug.ProcessDoubleBlock(nullptr, nullptr, 16);
  EXPECT_EQ(plug.log, (std::vector<std::string>{"react 0 2.5", "react 1 1", "block"}));
}

// Messages queued for a block take effect at their frames: the block is cut
// there, in frame order, messages of one frame in the order they came.
TEST(Processor, MidiMessagesTakeEffectAtTheirFrames) {
  class CuttingPlug : public PathPlug {
   public:
    void ProcessAudio(double**, double**, int n) override { log.push_back(std::to_string(n)); }
    void HandleMidiMessage(const MidiMessage* m) override {
      log.push_back("cc" + std::to_string(m->data1));
    }
  } plug;
  plug.SetBlockSize(64);
  // Frames 40, 0, 40, -5 and 900 fall in a 64-frame block. Controllers 2 and 4 both run at frame
  // 0, so -5 counts as 0. Then 40 frames of audio run, then both frame-40 messages in arrival
  // order, then 23 frames. The message at 900 lands on frame 63, the last, before one final frame.
  for (auto [frame, controller] : {std::pair{40, 1}, {0, 2}, {40, 3}, {-5, 4}, {900, 5}}) {
    MidiMessage m;
    m.frameOffset = frame;
    m.status = 0xB0;
    m.data1 = static_cast<uint8_t>(controller);
    // The queue accepts messages whose frame lies outside the block; the frame is only placed when
    // the block runs.
    EXPECT_TRUE(plug.QueueMidiMessage(m));
  }
  plug.log.clear();
  plug.ProcessDoubleBlock(nullptr, nullptr, 64);
  EXPECT_EQ(plug.log,
            (std::vector<std::string>{"cc2", "cc4", "40", "cc1", "cc3", "23", "cc5", "1"}));
}

// The owner locks twice, so after one Unlock it still holds the mutex and the other thread stays
// out; only the second Unlock lets it in.
TEST(PlugMutex, IsRecursiveAndExcludesOtherThreads) {
  PlugMutex mutex;
  std::atomic<bool> entered{false};
  mutex.Lock();
  mutex.Lock();
  std::thread other([&] {
    PlugLock lock(mutex);
    entered = true;
  });
  mutex.Unlock();
  // Gives the other thread time to reach the lock before entry is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered);
  mutex.Unlock();
  other.join();
  EXPECT_TRUE(entered);
}

TEST(Module, LockAndHandleAreModuleWide) {
  // Both calls return one shared object, which can be locked like any PlugMutex.
  EXPECT_EQ(&ModuleLock(), &ModuleLock());
  PlugLock lock(ModuleLock());
  EXPECT_NE(ModuleHandle(), nullptr);
  // The real handle is saved and put back so later tests still see it.
  void* const original = ModuleHandle();
  int marker = 0;
  SetModuleHandle(&marker);
  EXPECT_EQ(ModuleHandle(), &marker);
  SetModuleHandle(original);
}

}  // namespace
