#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "framework/platform/Module.h"
#include "tests/support/TestProcessor.h"

namespace {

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
  char note[64] = "x";
  EXPECT_FALSE(plug.GetMidiNoteName(60, note));
  EXPECT_STREQ(note, "");
}

TEST(Processor, LongIdentityNamesAreCut) {
  const std::string longName(300, 'a');
  PluginIdentity identity = TestIdentity(0, nullptr, 0, longName.c_str(), nullptr);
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

  plug.SetParameterFromGUI(-1, 0.5);
  plug.SetParameterFromGUI(7, 0.5);
  plug.SetParameterFromGUI(6, std::nan(""));
  EXPECT_EQ(plug.Notified().size(), 1u);
  EXPECT_EQ(plug.changed.size(), 1u);
  EXPECT_EQ(plug.Parameter(6)->Value(), 1.0);
}

// One log for everything a value sets off: the plug-in's reaction (with the
// value it found stored), what the view was shown and what the host heard.
class PathPlug : public IProcessorBase, public IParameterView, public IPluginHost {
 public:
  PathPlug() : IProcessorBase(TestIdentity(2, "1-1", 1)) {
    Parameter(0)->InitContinuous("Level", 5.0, 0.0, 10.0, 0.1, "");
    Parameter(1)->InitEnumerated("Switch", 0, 2);
    SetHost(this);
  }
  void ParameterChanged(int p) override { Log("react", p, Parameter(p)->Value()); }
  void ShowParameter(int p, double v) override { Log("show", p, v); }
  void BeginParamGesture(int p) override { Log("begin", p, 0.0); }
  void NotifyParamChange(int p, double v) override { Log("notify", p, v); }
  void EndParamGesture(int p) override { Log("end", p, 0.0); }

  std::vector<std::string> log;

 private:
  void Log(const char* what, int p, double v) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %d %g", what, p, v);
    log.emplace_back(line);
  }
};

TEST(Processor, EverySourceTakesOnePathStoreReactShowTell) {
  struct Case {
    HostNotice notice;
    std::vector<std::string> log;
  };
  // The view is shown the stored (rounded) value, the host told the one given.
  const Case cases[] = {
      {HostNotice::kNone, {"react 1 1", "show 1 1"}},
      {HostNotice::kChange, {"react 1 1", "show 1 1", "notify 1 0.7"}},
      {HostNotice::kGesture, {"react 1 1", "show 1 1", "begin 1 0", "notify 1 0.7", "end 1 0"}},
  };
  for (const Case& c : cases) {
    PathPlug plug;
    plug.SetView(&plug);
    plug.log.clear();
    plug.SetParameterNormalized(1, 0.7, c.notice);
    EXPECT_EQ(plug.log, c.log);
  }
}

TEST(Processor, AViewIsShownEveryValueAtOnceAndThenEveryChange) {
  PathPlug plug;
  plug.SetView(&plug);
  EXPECT_EQ(plug.log, (std::vector<std::string>{"show 0 0.5", "show 1 0"}));
  plug.SetView(nullptr);
  plug.log.clear();
  plug.SetParameterNormalized(0, 0.25, HostNotice::kNone);
  EXPECT_EQ(plug.log, std::vector<std::string>{"react 0 2.5"});
}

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
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered);
  mutex.Unlock();
  other.join();
  EXPECT_TRUE(entered);
}

TEST(Module, LockAndHandleAreModuleWide) {
  EXPECT_EQ(&ModuleLock(), &ModuleLock());
  PlugLock lock(ModuleLock());
  EXPECT_NE(ModuleHandle(), nullptr);
  void* const original = ModuleHandle();
  int marker = 0;
  SetModuleHandle(&marker);
  EXPECT_EQ(ModuleHandle(), &marker);
  SetModuleHandle(original);
}

}  // namespace
