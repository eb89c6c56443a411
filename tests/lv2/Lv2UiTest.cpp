// The bundle's UI as LV2 hosts open it: its shared object loaded, the UI
// instantiated through its descriptor inside a host window of the test's own,
// driven with real input (XTest) and port events, its writes and touches
// recorded, and its pixels compared with the headless editor of the same
// state.

// Before the X headers, whose macros (None) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <lv2/ui/ui.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/lv2/Lv2TestHost.h"
#include "tests/x11/HeadlessPicture.h"
#include "tests/x11/X11TestHost.h"

namespace {

using lv2test::kFirstControl;
using lv2test::SharedObject;
using x11test::HeadlessPicture;
using x11test::PumpUntil;
using x11test::X11TestHost;

constexpr int kWidth = 363;
constexpr int kHeight = 334;
constexpr char kPluginUri[] = "urn:velorbit:corvalent";
constexpr uint32_t kLevelPort = kFirstControl + 0;
constexpr uint32_t kDrivePort = kFirstControl + 1;
constexpr uint32_t kDistortionPort = kFirstControl + 5;
constexpr uint32_t kPitchSwitchPort = kFirstControl + 6;

const LV2UI_Descriptor* UiDescriptor() {
  static const SharedObject module(CORVALENT_LV2_UI_MODULE_PATH);
  const auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(module.Symbol("lv2ui_descriptor"));
  return entry != nullptr ? entry(0) : nullptr;
}

// What the UI sent the host, in order: a value written to a port, or a touch.
struct Sent {
  enum Kind { kWrite, kTouchOn, kTouchOff } kind;
  uint32_t port;
  float value;
  bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sent& s) {
  const char* kinds[] = {"write", "touch on", "touch off"};
  return out << kinds[s.kind] << " port " << s.port << " value " << s.value;
}

// The host's side of one UI instance. Writes and touches that do not come
// in the form and on the thread the host expects are counted as faults.
class UiInstance {
 public:
  struct Options {
    bool parent = true;
    bool touch = true;
    bool resize = true;
    bool writeFunction = true;
    const char* pluginUri = kPluginUri;
    unsigned long parentWindow = 0;  // 0: the host's window
  };

  UiInstance(X11TestHost& host, const Options& options) : descriptor_(UiDescriptor()) {
    touch_ = {this, &Touch};
    resize_ = {this, &Resize};
    const unsigned long parent = options.parentWindow != 0 ? options.parentWindow : host.Parent();
    parentFeature_ = {LV2_UI__parent, reinterpret_cast<void*>(parent)};
    touchFeature_ = {LV2_UI__touch, &touch_};
    resizeFeature_ = {LV2_UI__resize, &resize_};
    idleFeature_ = {LV2_UI__idleInterface, nullptr};
    mapFeature_ = {LV2_URID__map, map_.Feature()};
    for (auto [wanted, feature] :
         {std::pair{options.parent, &parentFeature_}, std::pair{options.touch, &touchFeature_},
          std::pair{options.resize, &resizeFeature_}, std::pair{true, &idleFeature_},
          std::pair{true, &mapFeature_}}) {
      if (wanted) features_.push_back(feature);
    }
    features_.push_back(nullptr);
    handle_ = descriptor_->instantiate(descriptor_, options.pluginUri, "/nowhere/",
                                       options.writeFunction ? &Write : nullptr, this, &widget_,
                                       features_.data());
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
        descriptor_->extension_data(LV2_UI__idleInterface));
    idle_ = idle != nullptr ? idle->idle : nullptr;
  }
  ~UiInstance() { Cleanup(); }
  UiInstance(const UiInstance&) = delete;
  UiInstance& operator=(const UiInstance&) = delete;

  bool Valid() const { return handle_ != nullptr; }
  unsigned long Widget() const { return reinterpret_cast<unsigned long>(widget_); }
  void Cleanup() {
    if (handle_ != nullptr) descriptor_->cleanup(handle_);
    handle_ = nullptr;
  }
  int Idle() { return idle_(handle_); }
  void PortEvent(uint32_t port, float value, uint32_t size = sizeof(float), uint32_t format = 0) {
    descriptor_->port_event(handle_, port, size, format, &value);
  }

  std::vector<Sent> sent;
  std::vector<std::pair<int, int>> resizes;
  int faults = 0;

 private:
  static void Write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                    const void* buffer) {
    auto* self = static_cast<UiInstance*>(controller);
    if (size != sizeof(float) || protocol != 0 || !self->OnHostThread()) ++self->faults;
    self->sent.push_back({Sent::kWrite, port, *static_cast<const float*>(buffer)});
  }
  static void Touch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
    auto* self = static_cast<UiInstance*>(handle);
    if (!self->OnHostThread()) ++self->faults;
    self->sent.push_back({grabbed ? Sent::kTouchOn : Sent::kTouchOff, port, 0.0f});
  }
  static int Resize(LV2UI_Feature_Handle handle, int width, int height) {
    static_cast<UiInstance*>(handle)->resizes.emplace_back(width, height);
    return 0;
  }
  bool OnHostThread() const { return std::this_thread::get_id() == hostThread_; }

  const LV2UI_Descriptor* descriptor_;
  std::thread::id hostThread_ = std::this_thread::get_id();
  lv2test::UridMap map_;
  LV2UI_Touch touch_{};
  LV2UI_Resize resize_{};
  LV2_Feature parentFeature_{};
  LV2_Feature touchFeature_{};
  LV2_Feature resizeFeature_{};
  LV2_Feature idleFeature_{};
  LV2_Feature mapFeature_{};
  std::vector<const LV2_Feature*> features_;
  LV2UI_Handle handle_ = nullptr;
  LV2UI_Widget widget_ = nullptr;
  int (*idle_)(LV2UI_Handle) = nullptr;
};

class Lv2UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!host.Ok()) GTEST_SKIP() << "no X display";
    ASSERT_NE(UiDescriptor(), nullptr) << "cannot load " << CORVALENT_LV2_UI_MODULE_PATH;
  }

  std::vector<unsigned long> ChildrenOf(unsigned long window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(host.GetDisplay(), window, &root, &parent, &children, &count);
    std::vector<unsigned long> list(children, children + count);
    if (children != nullptr) XFree(children);
    return list;
  }
  bool Shows(UiInstance& ui, const std::vector<uint32_t>& picture, bool idle = true) {
    return PumpUntil(
        [&] {
          if (idle) ui.Idle();
        },
        [&] { return host.Screenshot(ui.Widget(), kWidth, kHeight) == picture; });
  }
  // Idles until the UI has sent count things.
  bool SendsAtLeast(UiInstance& ui, size_t count) {
    return PumpUntil([&] { ui.Idle(); }, [&] { return ui.sent.size() >= count; });
  }
  // Lets a while of ticks pass, so that nothing more is on its way.
  void Settle(UiInstance& ui) {
    for (int i = 0; i < 10; ++i) {
      ui.Idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  X11TestHost host{kWidth + 20, kHeight + 20};
  UiInstance::Options defaults;
};

TEST_F(Lv2UiTest, OpensInsideTheParentWindowAtTheEditorsSize) {
  UiInstance ui(host, defaults);
  ASSERT_TRUE(ui.Valid());
  EXPECT_EQ(ChildrenOf(host.Parent()), std::vector<unsigned long>{ui.Widget()});
  EXPECT_EQ(ui.resizes, (std::vector<std::pair<int, int>>{{kWidth, kHeight}}));
  EXPECT_TRUE(Shows(ui, HeadlessPicture("")));
  EXPECT_EQ(UiDescriptor()->extension_data(LV2_UI__showInterface), nullptr);
  EXPECT_EQ(UiDescriptor()->extension_data("urn:nothing"), nullptr);
  EXPECT_EQ(UiDescriptor()->extension_data(nullptr), nullptr);
  EXPECT_EQ(UiDescriptor()->URI, std::string("urn:velorbit:corvalent:ui"));
  // A host that offers neither touch nor resize gets the same editor.
  UiInstance::Options bare = defaults;
  bare.touch = false;
  bare.resize = false;
  ui.Cleanup();
  UiInstance plain(host, bare);
  ASSERT_TRUE(plain.Valid());
  EXPECT_TRUE(Shows(plain, HeadlessPicture("")));
  EXPECT_TRUE(plain.sent.empty());
}

TEST_F(Lv2UiTest, RefusesWhatItCannotServeAndLeavesNoWindow) {
  struct Case {
    const char* name;
    std::function<void(UiInstance::Options&)> change;
  };
  const Case cases[] = {
      {"no parent window", [](UiInstance::Options& o) { o.parent = false; }},
      {"a parent that is no window", [](UiInstance::Options& o) { o.parentWindow = 0x7ffffff0; }},
      {"no write function", [](UiInstance::Options& o) { o.writeFunction = false; }},
      {"another plug-in's URI", [](UiInstance::Options& o) { o.pluginUri = "urn:other"; }},
      {"no plug-in URI", [](UiInstance::Options& o) { o.pluginUri = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiInstance::Options options = defaults;
    c.change(options);
    UiInstance ui(host, options);
    EXPECT_FALSE(ui.Valid());
    EXPECT_TRUE(ChildrenOf(host.Parent()).empty());
  }
  // Without a place to put the widget.
  LV2UI_Descriptor const* d = UiDescriptor();
  EXPECT_EQ(d->instantiate(d, kPluginUri, "/", nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Lv2UiTest, PortEventsMoveTheControlsAndLightsWithoutWritingBack) {
  UiInstance ui(host, defaults);
  ASSERT_TRUE(ui.Valid());
  ASSERT_TRUE(Shows(ui, HeadlessPicture("")));
  // What a UI must pass over: other formats and sizes, audio, MIDI and
  // unknown ports, values that are not numbers.
  ui.PortEvent(kLevelPort, 0.9f, sizeof(float), 1);
  ui.PortEvent(kLevelPort, 0.9f, sizeof(double));
  for (uint32_t port : {0u, 3u, 11u, 12u, 0xffffffffu}) ui.PortEvent(port, 0.9f);
  ui.PortEvent(kLevelPort, std::nanf(""));
  ui.PortEvent(kDrivePort, INFINITY);
  Settle(ui);
  EXPECT_TRUE(Shows(ui, HeadlessPicture("")));

  const float values[] = {0.9f, 0.2f, 0.75f, 1.0f, 0.6f, 0.0f, 0.0f};
  for (uint32_t i = 0; i < 7; ++i) ui.PortEvent(kFirstControl + i, values[i]);
  EXPECT_TRUE(Shows(ui, HeadlessPicture("set Level 0.9\nset Drive 0.2\nset Tone 0.75\n"
                                        "set Mode 1\nset 4 0.6\nset 5 0\nset 6 0")));
  ui.PortEvent(kFirstControl + 3, 0.3f);
  ui.PortEvent(kDistortionPort, 1.0f);
  EXPECT_TRUE(Shows(ui, HeadlessPicture("set Level 0.9\nset Drive 0.2\nset Tone 0.75\n"
                                        "set Mode 0.3\nset 4 0.6\nset 5 1\nset 6 0")));
  Settle(ui);
  EXPECT_TRUE(ui.sent.empty());
}

TEST_F(Lv2UiTest, DraggingAKnobWritesItsPortBetweenTouches) {
  UiInstance ui(host, defaults);
  ASSERT_TRUE(ui.Valid());
  ASSERT_TRUE(Shows(ui, HeadlessPicture("")));
  const unsigned long w = ui.Widget();
  host.MoveTo(w, 208, 57);
  host.Button(1, true);
  host.MoveTo(w, 208, 37);
  ASSERT_TRUE(SendsAtLeast(ui, 2));
  // The host echoes an older value while the knob is held: the knob stays
  // where the drag has it.
  ui.PortEvent(kLevelPort, 0.1f);
  host.MoveTo(w, 208, 17);
  host.Button(1, false);
  ASSERT_TRUE(
      PumpUntil([&] { ui.Idle(); },
                [&] { return !ui.sent.empty() && ui.sent.back().kind == Sent::kTouchOff; }));
  std::vector<float> expected;
  const std::vector<uint32_t> picture =
      HeadlessPicture("press 208 57\ndrag 208 37\ndrag 208 17\nrelease 208 17", &expected);
  EXPECT_TRUE(Shows(ui, picture));
  EXPECT_EQ(ui.faults, 0);
  ASSERT_GE(ui.sent.size(), 3u);
  EXPECT_EQ(ui.sent.front(), (Sent{Sent::kTouchOn, kLevelPort, 0.0f}));
  EXPECT_EQ(ui.sent[ui.sent.size() - 2], (Sent{Sent::kWrite, kLevelPort, expected[0]}));
  for (size_t i = 1; i + 1 < ui.sent.size(); ++i) {
    EXPECT_EQ(ui.sent[i].kind, Sent::kWrite);
    EXPECT_EQ(ui.sent[i].port, kLevelPort);
  }

  // The wheel changes a value without a gesture.
  ui.sent.clear();
  host.MoveTo(w, 321, 57);
  for (int i = 0; i < 3; ++i) host.Click(4);
  const std::vector<uint32_t> wheeled = HeadlessPicture(
      "press 208 57\ndrag 208 37\ndrag 208 17\nrelease 208 17\nwheel 321 57 3", &expected);
  EXPECT_TRUE(Shows(ui, wheeled));
  Settle(ui);
  ASSERT_FALSE(ui.sent.empty());
  EXPECT_EQ(ui.sent.back(), (Sent{Sent::kWrite, kDrivePort, expected[1]}));
  for (const Sent& s : ui.sent) EXPECT_EQ(s.kind, Sent::kWrite);
}

// Each foot switch flips a hidden toggle that carries its parameter; the
// next press flips from whatever the host last set. The clicks come while
// the host pauses its idle calls, so that the editor's own timer takes them,
// woken by the press and again by the release: a press no frame saw would be
// lost to the switch.
TEST_F(Lv2UiTest, FootSwitchesWriteTheirPortsFromTheStateTheHostSet) {
  struct Case {
    const char* name;
    int x;
    uint32_t port;
  };
  for (const Case& c :
       {Case{"drive", 300, kDistortionPort}, Case{"pitch", 220, kPitchSwitchPort}}) {
    SCOPED_TRACE(c.name);
    UiInstance ui(host, defaults);
    ASSERT_TRUE(ui.Valid());
    ASSERT_TRUE(Shows(ui, HeadlessPicture("")));
    host.MoveTo(ui.Widget(), c.x, 260);
    const auto clickWhileTheHostPauses = [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      host.Click(1);
    };
    clickWhileTheHostPauses();
    ASSERT_TRUE(SendsAtLeast(ui, 1));
    ui.PortEvent(c.port, 0.0f);
    EXPECT_EQ(ui.sent, (std::vector<Sent>{{Sent::kWrite, c.port, 0.0f}}));
    ui.PortEvent(c.port, 1.0f);
    clickWhileTheHostPauses();
    ASSERT_TRUE(SendsAtLeast(ui, 2));
    ui.PortEvent(c.port, 0.0f);
    clickWhileTheHostPauses();
    ASSERT_TRUE(SendsAtLeast(ui, 3));
    Settle(ui);
    EXPECT_EQ(ui.sent, (std::vector<Sent>{{Sent::kWrite, c.port, 0.0f},
                                          {Sent::kWrite, c.port, 0.0f},
                                          {Sent::kWrite, c.port, 1.0f}}));
    EXPECT_EQ(ui.faults, 0);
  }
}

// With no idle calls the editor still paints and takes input on its own
// timer, but the host hears of a change only on its own thread, at the next
// idle call.
TEST_F(Lv2UiTest, WithoutIdleCallsChangesWaitForTheNextOne) {
  UiInstance ui(host, defaults);
  ASSERT_TRUE(ui.Valid());
  ASSERT_TRUE(Shows(ui, HeadlessPicture(""), false));
  host.MoveTo(ui.Widget(), 321, 57);
  host.Click(5);
  std::vector<float> expected;
  EXPECT_TRUE(Shows(ui, HeadlessPicture("wheel 321 57 -1", &expected), false));
  EXPECT_TRUE(ui.sent.empty());
  ui.Idle();
  EXPECT_EQ(ui.sent, (std::vector<Sent>{{Sent::kWrite, kDrivePort, expected[1]}}));
  EXPECT_EQ(ui.faults, 0);
}

TEST_F(Lv2UiTest, CleanupWithTheWindowOpenInTheMiddleOfADrag) {
  UiInstance ui(host, defaults);
  ASSERT_TRUE(ui.Valid());
  ASSERT_TRUE(Shows(ui, HeadlessPicture("")));
  host.MoveTo(ui.Widget(), 208, 57);
  host.Button(1, true);
  host.MoveTo(ui.Widget(), 208, 30);
  ASSERT_TRUE(SendsAtLeast(ui, 1));
  ui.Cleanup();
  host.Button(1, false);
  EXPECT_TRUE(PumpUntil([] {}, [&] { return ChildrenOf(host.Parent()).empty(); }));
}

TEST_F(Lv2UiTest, HostWindowDestroyedBeforeCleanup) {
  X11TestHost doomed(kWidth, kHeight);
  UiInstance::Options options = defaults;
  options.parentWindow = doomed.Parent();
  UiInstance ui(doomed, options);
  ASSERT_TRUE(ui.Valid());
  doomed.DestroyParent();
  ui.PortEvent(kLevelPort, 0.9f);
  Settle(ui);
  ui.Cleanup();
  EXPECT_TRUE(ui.sent.empty());
}

// Instances come and go as hosts open and close the UI, some idled, some
// not, some with port events; each leaves nothing behind, and two at once
// keep apart.
TEST_F(Lv2UiTest, ManyOpenAndCloseCycles) {
  UiInstance::Options options = defaults;
  X11TestHost second(kWidth, kHeight, kWidth + 80);
  options.parentWindow = second.Parent();
  UiInstance steady(second, options);
  ASSERT_TRUE(steady.Valid());
  int opened = 0;
  for (int cycle = 0; cycle < 100; ++cycle) {
    UiInstance ui(host, defaults);
    opened += ui.Valid() ? 1 : 0;
    if (!ui.Valid()) continue;
    if (cycle % 3 != 0) ui.Idle();
    if (cycle % 2 == 0) ui.PortEvent(kFirstControl + cycle % 7, 1.0f);
    steady.Idle();
  }
  EXPECT_EQ(opened, 100);
  EXPECT_TRUE(ChildrenOf(host.Parent()).empty());
  steady.PortEvent(kLevelPort, 0.25f);
  const std::vector<uint32_t> picture = HeadlessPicture("set Level 0.25");
  EXPECT_TRUE(
      PumpUntil([&] { steady.Idle(); },
                [&] { return second.Screenshot(steady.Widget(), kWidth, kHeight) == picture; }));
  EXPECT_TRUE(steady.sent.empty());
}

}  // namespace
