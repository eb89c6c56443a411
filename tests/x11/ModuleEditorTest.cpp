// The Linux module's editor as hosts open it: the module file loaded, its
// editor opened inside a host window of the test's own, driven with real input
// (XTest), and its pixels compared with the headless editor of the same state.

// Before the X headers, whose macros (None) clash with its names.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "effect/CorvalentEffect.h"
#include "effect/CorvalentParameters.h"
#include "effect/dsp/PitchMapping.h"
#include "framework/editor/EntryValue.h"
#include "framework/vst/VstAbi.h"
#include "tests/support/HostSteps.h"
#include "tests/x11/HeadlessPicture.h"
#include "tests/x11/X11TestHost.h"
#include "tools/snapshot/EditorSession.h"

namespace {

using x11test::HeadlessPicture;
using x11test::PumpUntil;
using x11test::X11TestHost;

// The editor size in pixels. effEditGetRect must report it, and every screenshot covers exactly
// this area of the editor window.
constexpr int kWidth = 363;
constexpr int kHeight = 334;

// The module file, loaded once for the whole program.
vst::VstPluginMainProc ModuleEntry() {
  // As a static local, dlopen runs only on the first call. RTLD_NOW resolves every symbol at load,
  // so a missing symbol fails here. If loading fails, module stays null and every call returns
  // null, which SetUp reports with dlerror().
  static void* module = dlopen(CORVALENT_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  return module != nullptr
             ? reinterpret_cast<vst::VstPluginMainProc>(dlsym(module, "VSTPluginMain"))
             : nullptr;
}

// One instance of the module, hosted as a host does; callbacks may come on
// any thread, so the host answers none of them.
class ModuleInstance {
 public:
  ModuleInstance() {
    // The entry point builds the AEffect with QuietHost as its host callback. OpenAndStart is then
    // given a 44100 Hz rate and 512-sample blocks, the block size Process hands over.
    effect_ = ModuleEntry()(&QuietHost);
    OpenAndStart(effect_, 44100.0, 512);
  }
  // effect_ is null after CloseNow, so the destructor then skips a second effClose.
  ~ModuleInstance() {
    if (effect_ != nullptr) effect_->dispatcher(effect_, vst::effClose, 0, 0, nullptr, 0.0f);
  }
  // The index is always 0 and opt 0.0f; callers pass only opcode, value and ptr.
  vst::VstIntPtr Dispatch(vst::VstInt32 opcode, vst::VstIntPtr value = 0, void* ptr = nullptr) {
    return effect_->dispatcher(effect_, opcode, 0, value, ptr, 0.0f);
  }
  bool Open(unsigned long parent) {
    // effEditOpen takes the parent X window id through ptr, and success is the answer 1. The first
    // test also checks that a null parent gets 0.
    return Dispatch(vst::effEditOpen, 0, reinterpret_cast<void*>(parent)) == 1;
  }
  void Idle() { Dispatch(vst::effEditIdle); }
  float Get(int index) { return effect_->getParameter(effect_, index); }
  void Set(int index, float value) { effect_->setParameter(effect_, index, value); }
  void Process() {
    // One block of constant 0.1 input. Both channels share the same input and output buffers, and
    // the output is thrown away: only the call itself matters to the threading test.
    std::vector<float> in(512, 0.1f);
    std::vector<float> out(512);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out.data(), out.data()};
    effect_->processReplacing(effect_, ins, outs, 512);
  }
  vst::AEffect* Effect() { return effect_; }
  // Closes the instance now, window and all, without effEditClose.
  void CloseNow() {
    Dispatch(vst::effClose);
    // Nulling effect_ keeps the destructor from sending effClose again. After this, only
    // destruction may follow, since every other method dereferences effect_.
    effect_ = nullptr;
  }

 private:
  vst::AEffect* effect_ = nullptr;
};

class ModuleEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp skips the whole test body. The host member is built before SetUp runs,
    // so Ok already tells whether a display opened.
    if (!host.Ok()) GTEST_SKIP() << "no X display";
    ASSERT_NE(ModuleEntry(), nullptr) << dlerror();
  }
  unsigned long EditorWindow(X11TestHost& where) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // XQueryTree lists children from bottom to top, so the last one is the topmost child of the
    // host window. The answer is 0 when there are none, and the first test relies on that to see
    // that effEditClose removed the editor.
    XQueryTree(where.GetDisplay(), where.Parent(), &root, &parent, &children, &count);
    const unsigned long child = count > 0 ? children[count - 1] : 0;
    if (children != nullptr) XFree(children);
    return child;
  }
  bool Shows(ModuleInstance& plug, const std::vector<uint32_t>& picture,
             X11TestHost* where = nullptr, bool idle = true) {
    X11TestHost& h = where != nullptr ? *where : host;
    // The window is looked up again on every poll, because it may not exist yet on the first one.
    // With idle false, effEditIdle is never sent, so the picture must come from the editor
    // painting by itself.
    return PumpUntil(
        [&] {
          if (idle) plug.Idle();
        },
        [&] { return h.Screenshot(EditorWindow(h), kWidth, kHeight) == picture; });
  }

  // The host window is 20 pixels larger than the editor each way, so the whole editor area fits
  // inside it.
  X11TestHost host{kWidth + 20, kHeight + 20};
};

TEST_F(ModuleEditorTest, ReportsItsEditorAndOpensItInTheHostWindow) {
  ModuleInstance plug;
  EXPECT_NE(plug.Effect()->flags & vst::effFlagsHasEditor, 0);
  vst::ERect* rect = nullptr;
  // effEditGetRect stores, through ptr, a pointer to an ERect held by the module; the test only
  // reads it.
  ASSERT_EQ(plug.Dispatch(vst::effEditGetRect, 0, &rect), 1);
  EXPECT_EQ(rect->right - rect->left, kWidth);
  EXPECT_EQ(rect->bottom - rect->top, kHeight);
  // A null parent must be refused before the real open succeeds.
  EXPECT_EQ(plug.Dispatch(vst::effEditOpen, 0, nullptr), 0);
  ASSERT_TRUE(plug.Open(host.Parent()));
  // HeadlessPicture("") is the headless editor in its initial state, with no script run.
  EXPECT_TRUE(Shows(plug, HeadlessPicture("")));
  EXPECT_EQ(plug.Dispatch(vst::effEditClose), 1);
  EXPECT_EQ(EditorWindow(host), 0u);
}

// Each row acts on a fresh instance through the X server, then compares the
// plug-in's parameters and the window's pixels with the headless editor after
// the script that means the same.
TEST_F(ModuleEditorTest, RealInputChangesParametersAsTheHeadlessEditorDoes) {
  struct Case {
    const char* name;
    std::function<void(X11TestHost&, unsigned long)> act;
    const char* script;
  };
  // Each row pairs real X input with a script in the headless editor's event language, using the
  // same editor-relative coordinates. For example, the level drag moves the pointer from y 57 to
  // 17 in two 20-pixel steps, as do "drag 208 37" and "drag 208 17".
  const Case cases[] = {
      {"level knob dragged up 40 pixels",
       [](X11TestHost& h, unsigned long w) {
         h.MoveTo(w, 208, 57);
         h.Button(1, true);
         h.MoveTo(w, 208, 37);
         h.MoveTo(w, 208, 17);
         h.Button(1, false);
       },
       "press 208 57\ndrag 208 37\ndrag 208 17\nrelease 208 17"},
      {"drive knob wheeled three notches",
       [](X11TestHost& h, unsigned long w) {
         h.MoveTo(w, 321, 57);
         // Button 4 is one wheel notch up, so three clicks match "wheel 321 57 3". Button 5 in the
         // idle-free test matches -1.
         for (int i = 0; i < 3; ++i) h.Click(4);
       },
       "wheel 321 57 3"},
      {"drive foot switch pressed",
       [](X11TestHost& h, unsigned long w) {
         h.MoveTo(w, 300, 255);
         h.Click(1);
       },
       "press 300 255\ntick\nrelease 300 255"},
      {"pedal badge opens the information panel",
       [](X11TestHost& h, unsigned long w) {
         h.MoveTo(w, 40, 170);
         h.Click(1);
       },
       "press 40 170\nrelease 40 170"},
      {"pedal dragged below its badge",
       [](X11TestHost& h, unsigned long w) {
         h.MoveTo(w, 100, 280);
         h.Button(1, true);
         h.MoveTo(w, 100, 200);
         h.Button(1, false);
       },
       "press 100 280\ndrag 100 200\nrelease 100 200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh instance, so no parameter change from one row carries into the next.
    ModuleInstance plug;
    ASSERT_TRUE(plug.Open(host.Parent()));
    // Waiting for the initial picture makes sure the editor window exists and is painted before
    // input goes to it; EditorWindow on the next line needs that child.
    ASSERT_TRUE(Shows(plug, HeadlessPicture("")));
    c.act(host, EditorWindow(host));
    std::vector<float> expected;
    // HeadlessPicture also fills expected with the parameters after the script. The loop below
    // compares the first seven with exact float equality, so the real editor must reach identical
    // values.
    const std::vector<uint32_t> picture = HeadlessPicture(c.script, &expected);
    EXPECT_TRUE(Shows(plug, picture));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(plug.Get(i), expected[i]) << "parameter " << i;
    // The editor is closed before the instance is destroyed at the end of the iteration.
    plug.Dispatch(vst::effEditClose);
  }
}

TEST_F(ModuleEditorTest, RightPressOpensTheEntryBoxAndEnterCommitsTheTypedValue) {
  ModuleInstance plug;
  ASSERT_TRUE(plug.Open(host.Parent()));
  ASSERT_TRUE(Shows(plug, HeadlessPicture("")));
  const unsigned long w = EditorWindow(host);
  host.MoveTo(w, 264, 57);
  // A right press (button 3) over the Tone knob opens the entry box.
  host.Click(3);
  // The box is a child of the editor window, over the Tone knob.
  ASSERT_TRUE(PumpUntil([&] { plug.Idle(); },
                        [&] {
                          Window root = 0, parent = 0, *children = nullptr;
                          unsigned count = 0;
                          XQueryTree(host.GetDisplay(), w, &root, &parent, &children, &count);
                          if (children != nullptr) XFree(children);
                          // Exactly one child of the editor window means the box has appeared.
                          return count == 1;
                        }));
  host.Type("0.3");
  host.Key(XK_Return);
  EditorSession reference;
  double expected = 0.0;
  // A reference session's Tone parameter converts "0.3" with the same EntryValueNormalized rules
  // the editor uses, so the expectation does not hard-code the parameter's range.
  ASSERT_TRUE(EntryValueNormalized(*reference.Effect().Parameter(kParamTone), "0.3", &expected));
  // Tone starts at 0.5, so leaving 0.5 marks the moment the commit lands.
  ASSERT_TRUE(PumpUntil([&] { plug.Idle(); }, [&] { return plug.Get(kParamTone) != 0.5f; }));
  EXPECT_EQ(plug.Get(kParamTone), static_cast<float>(expected));
  // std::to_string writes six decimals; the headless "set" then applies the same value that was
  // committed.
  EXPECT_TRUE(Shows(plug, HeadlessPicture("set Tone " + std::to_string(expected))));
}

TEST_F(ModuleEditorTest, TheModeIsChosenByItsIntervalName) {
  ModuleInstance plug;
  ASSERT_TRUE(plug.Open(host.Parent()));
  ASSERT_TRUE(Shows(plug, HeadlessPicture("")));
  const unsigned long w = EditorWindow(host);
  // The right press at y 122 opens the mode list, a list of interval names rather than a text box.
  host.MoveTo(w, 264, 122);
  host.Click(3);
  Window box = 0;
  ASSERT_TRUE(PumpUntil([&] { plug.Idle(); },
                        [&] {
                          Window root = 0, parent = 0, *children = nullptr;
                          unsigned count = 0;
                          XQueryTree(host.GetDisplay(), w, &root, &parent, &children, &count);
                          // The single child is taken as the list window, whose geometry the
                          // checks below read.
                          if (count == 1) box = children[0];
                          if (children != nullptr) XFree(children);
                          return count == 1;
                        }));
  // Fourteen rows of 16 pixels, held inside the editor's bottom edge.
  XWindowAttributes list{};
  XGetWindowAttributes(host.GetDisplay(), box, &list);
  // The 2 pixels beyond the rows account for the 1-pixel offset that the click below adds before
  // row 0.
  EXPECT_EQ(list.height, kPitchModes * 16 + 2);
  EXPECT_EQ(list.y + list.height, kHeight);
  const int mode = 12;
  // For mode 12 the point is list.y + 1 + 192 + 8, the vertical middle of the thirteenth row.
  host.MoveTo(w, list.x + list.width / 2, list.y + 1 + mode * 16 + 8);
  host.Click(1);
  // Mode starts at 0, so any other value means the click committed.
  ASSERT_TRUE(PumpUntil([&] { plug.Idle(); }, [&] { return plug.Get(kParamMode) != 0.0f; }));
  EditorSession reference;
  const IParameter& modeParameter = *reference.Effect().Parameter(kParamMode);
  // StretchOf maps the normalized value back to a row index, so the committed value must belong to
  // row 12.
  EXPECT_EQ(modeParameter.StretchOf(plug.Get(kParamMode)), mode);
  EXPECT_STREQ(modeParameter.StretchName(mode), "unison to octave down");
  EXPECT_TRUE(Shows(plug, HeadlessPicture("set Mode " + std::to_string(plug.Get(kParamMode)))));
}

TEST_F(ModuleEditorTest, ClosingWithTheEntryBoxOpenAndOpeningAgain) {
  ModuleInstance plug;
  // Each of the two rounds opens the box and types without Enter, then closes the editor. The text
  // must never commit, which the check after the loop confirms by Tone still being 0.5.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(plug.Open(host.Parent()));
    ASSERT_TRUE(Shows(plug, HeadlessPicture("")));
    const unsigned long w = EditorWindow(host);
    // The second round presses 5 pixels to the right, so its right press cannot pair with the
    // first as a double click.
    host.MoveTo(w, 264 + round * 5, 57);
    host.Click(3);
    // Ten idles give the box time to appear; this test does not wait for it explicitly.
    for (int i = 0; i < 10; ++i) plug.Idle();
    host.Type("0.9");
    EXPECT_EQ(plug.Dispatch(vst::effEditClose), 1);
  }
  EXPECT_EQ(plug.Get(kParamTone), 0.5f);
  ASSERT_TRUE(plug.Open(host.Parent()));
  const unsigned long w = EditorWindow(host);
  // At x 254, the third press is 10 and 15 pixels from the earlier ones. Return then commits,
  // which shows a fresh box works after two were abandoned.
  host.MoveTo(w, 254, 57);
  host.Click(3);
  for (int i = 0; i < 10; ++i) plug.Idle();
  host.Type("0.9");
  host.Key(XK_Return);
  EXPECT_TRUE(PumpUntil([&] { plug.Idle(); }, [&] { return plug.Get(kParamTone) != 0.5f; }));
}

TEST_F(ModuleEditorTest, HostWindowDestroyedBeforeEditClose) {
  ModuleInstance plug;
  {
    X11TestHost doomed(kWidth, kHeight);
    ASSERT_TRUE(plug.Open(doomed.Parent()));
    ASSERT_TRUE(Shows(plug, HeadlessPicture(""), &doomed));
    // The host window is destroyed under the open editor. Setting a parameter and idling while the
    // window is gone must not stop effEditClose from answering 1.
    doomed.DestroyParent();
    plug.Set(kParamLevel, 0.9f);
    for (int i = 0; i < 10; ++i) {
      plug.Idle();
      // The sleeps spread the ten idles over about 50 ms.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(plug.Dispatch(vst::effEditClose), 1);
  }
  ASSERT_TRUE(plug.Open(host.Parent()));
  // Reopening in the fixture's host must show Level 0.9, the value set while no window existed.
  EXPECT_TRUE(Shows(plug, HeadlessPicture("set Level 0.9")));
}

TEST_F(ModuleEditorTest, WithoutEditIdleTheEditorStillPaintsAndTakesInput) {
  ModuleInstance plug;
  ASSERT_TRUE(plug.Open(host.Parent()));
  // idle false: no effEditIdle is ever sent, so painting and input handling must go on without it.
  ASSERT_TRUE(Shows(plug, HeadlessPicture(""), nullptr, false));
  host.MoveTo(EditorWindow(host), 321, 57);
  host.Click(5);
  // Button 5 is one wheel notch down, which must bring Drive below its starting 0.5.
  EXPECT_TRUE(PumpUntil([] {}, [&] { return plug.Get(kParamDrive) < 0.5f; }));
  EXPECT_TRUE(Shows(plug, HeadlessPicture("wheel 321 57 -1"), nullptr, false));
}

TEST_F(ModuleEditorTest, TwoInstancesOpenAtOnce) {
  // The second host window stands kWidth + 80 from the screen's left edge.
  X11TestHost secondHost(kWidth, kHeight, kWidth + 80);
  ModuleInstance first;
  ModuleInstance second;
  ASSERT_TRUE(first.Open(host.Parent()));
  ASSERT_TRUE(second.Open(secondHost.Parent()));
  // The headless picture for this state is reached with the script "set Pitch 1".
  second.Set(kParamPedal, 1.0f);
  EXPECT_TRUE(Shows(first, HeadlessPicture("")));
  EXPECT_TRUE(Shows(second, HeadlessPicture("set Pitch 1"), &secondHost));
  // With the first editor closed, the second must still follow parameter changes.
  first.Dispatch(vst::effEditClose);
  second.Set(kParamPedal, 0.0f);
  EXPECT_TRUE(Shows(second, HeadlessPicture(""), &secondHost));
}

// Audio on one thread, automation on another, the host's window thread
// opening and closing the editor: nothing crashes, deadlocks or leaks, and the
// window shows the automated state at the end.
TEST_F(ModuleEditorTest, OpenCloseCyclesWithAudioAndAutomationRunning) {
  ModuleInstance plug;
  std::atomic<bool> stop{false};
  // The audio thread runs blocks back to back until stop is set.
  std::thread audio([&] {
    while (!stop) plug.Process();
  });
  std::thread automation([&] {
    for (int i = 0; !stop; ++i) {
      // Level steps through 0.00 to 0.99 (i = 37 gives 0.37) while Distortion toggles between 0
      // and 1, about every 200 µs.
      plug.Set(kParamLevel, static_cast<float>(i % 100) / 100.0f);
      plug.Set(kParamDistortion, static_cast<float>(i % 2));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  int opened = 0;
  for (int cycle = 0; cycle < 200; ++cycle) {
    opened += plug.Open(host.Parent()) ? 1 : 0;
    // Two of every three cycles idle once between open and close. Every third cycle closes
    // straight after opening, with no idle at all.
    if (cycle % 3 != 0) plug.Idle();
    plug.Dispatch(vst::effEditClose);
  }
  // The last open stays up, with idles, while both threads still run.
  ASSERT_TRUE(plug.Open(host.Parent()));
  for (int i = 0; i < 20; ++i) {
    plug.Idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Both threads are joined before the final Set calls, so no automation overwrites 0.25 and 0
  // before the picture is compared.
  stop = true;
  audio.join();
  automation.join();
  EXPECT_EQ(opened, 200);
  plug.Set(kParamLevel, 0.25f);
  plug.Set(kParamDistortion, 0.0f);
  EXPECT_TRUE(Shows(plug, HeadlessPicture("set Level 0.25\nset Distortion 0")));
}

TEST_F(ModuleEditorTest, EffCloseWithTheWindowStillOpen) {
  ModuleInstance plug;
  ASSERT_TRUE(plug.Open(host.Parent()));
  ASSERT_TRUE(Shows(plug, HeadlessPicture(""), nullptr, false));
  plug.CloseNow();
  // The step is empty because the instance is gone and cannot be idled; the window must disappear
  // all the same.
  EXPECT_TRUE(PumpUntil([] {}, [&] { return EditorWindow(host) == 0; }));
}

}  // namespace
