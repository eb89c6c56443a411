// Every allocation of an operation made to fail in turn: instance creation,
// sample-rate and block-size set-up, state exchange and image decoding must
// each end in a usable instance (or image) or a clean refusal, with nothing
// leaked and no exception reaching the host.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "framework/editor/BitmapCache.h"
#include "framework/editor/IEditorBase.h"
#include "framework/vst/VSTPluginMain.h"
#include "raster/PXLoadJPEG.h"
#include "raster/PXLoadPNG.h"
#include "raster/PXMemBitmap.h"
#include "tests/faults/FailingAllocator.h"
#include "tests/support/FixtureImages.h"
#include "tests/support/HostSteps.h"
#if defined(CORVALENT_X11_EDITOR)
#include "tests/x11/X11TestHost.h"
#endif

namespace {

namespace fa = failing_allocator;

vst::AEffect* StartedInstance() {
  vst::AEffect* e = VSTPluginMain(&QuietHost);
  if (e != nullptr) OpenAndStart(e, 48000.0, 512);
  return e;
}

// A usable instance processes a block into finite, bounded samples.
bool ProcessesSound(vst::AEffect* e, int frames = 512) {
  std::vector<float> in(static_cast<size_t>(frames)), left(in.size()), right(in.size());
  for (size_t i = 0; i < in.size(); ++i) in[i] = 0.3f * std::sin(0.03f * static_cast<float>(i));
  float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {left.data(), right.data()};
  e->processReplacing(e, ins, outs, frames);
  for (size_t i = 0; i < in.size(); ++i) {
    if (!(std::fabs(left[i]) <= 8.0f && std::fabs(right[i]) <= 8.0f)) return false;
  }
  return true;
}

std::vector<float> Parameters(vst::AEffect* e) {
  std::vector<float> values;
  for (int i = 0; i < e->numParams; ++i) values.push_back(e->getParameter(e, i));
  return values;
}

std::vector<char> Block(const std::vector<double>& values) {
  std::vector<char> block = {'t', 'f', 'f', 'p', 0, 0, 1, 0};
  for (double v : values) {
    char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    for (char b : bytes) block.push_back(b);
  }
  return block;
}

// Runs operation(n) with the n-th allocation failing, for n = 1, 2, ... until
// an operation completes without reaching the failure. The allocator is
// disarmed before the checks that follow each run; no block may outlive the
// run and no exception may escape.
void EveryAllocationFails(const char* what, const std::function<void(int64_t)>& operation) {
  for (int64_t n = 1; n < 20000; ++n) {
    const int64_t liveBefore = fa::LiveBlocks();
    bool fired = false;
    try {
      operation(n);
      fired = fa::Fired();
    } catch (...) {
      fa::Arm(0);
      FAIL() << what << ": an exception escaped with allocation " << n << " failing";
    }
    fa::Arm(0);
    ASSERT_EQ(fa::LiveBlocks(), liveBefore) << what << ": leak with allocation " << n << " failing";
    if (!fired) return;
  }
  FAIL() << what << ": never ran to the end";
}

class FaultInjection : public ::testing::Test {
 protected:
  // The first instance and editor of the process set up module-wide state
  // once.
  static void SetUpTestSuite() {
    vst::AEffect* e = StartedInstance();
    IProcessorVST::FromEffect(e)->EnsureEditor();
    DispatchTo(e, vst::effClose);
  }
};

// Creates an instance with the n-th allocation failing; a refused one is fine,
// a created one must work. No editor is built before a window is asked for.
void CreateWithAllocationFailing(int64_t n) {
  fa::Arm(n);
  vst::AEffect* e = VSTPluginMain(&QuietHost);
  fa::Arm(0);
  if (!e) return;
  EXPECT_EQ(IProcessorVST::FromEffect(e)->Editor(), nullptr) << "allocation " << n;
  OpenAndStart(e, 44100.0, 512);
  EXPECT_TRUE(ProcessesSound(e)) << "allocation " << n;
  DispatchTo(e, vst::effClose);
}

// Builds an instance's editor, as its first window asks, with the n-th
// allocation failing: it is built whole or not at all, and then the next
// request builds it.
void BuildEditorWithAllocationFailing(int64_t n) {
  vst::AEffect* e = StartedInstance();
  ASSERT_NE(e, nullptr);
  IProcessorVST* binding = IProcessorVST::FromEffect(e);
  fa::Arm(n);
  const IEditorBase* editor = binding->EnsureEditor();
  fa::Arm(0);
  if (editor == nullptr) editor = binding->EnsureEditor();
  ASSERT_NE(editor, nullptr) << "allocation " << n;
  EXPECT_EQ(editor->NControls(), 27) << "allocation " << n;
  EXPECT_TRUE(ProcessesSound(e)) << "allocation " << n;
  DispatchTo(e, vst::effClose);
}

TEST_F(FaultInjection, InstanceCreation) {
  EveryAllocationFails("creation", &CreateWithAllocationFailing);
}

// The images were decoded by the first editor of the process.
TEST_F(FaultInjection, EditorBuilding) {
  EveryAllocationFails("editor", &BuildEditorWithAllocationFailing);
}

// The module's images, forgotten so that the next editor decodes them.
void ForgetModuleImages() {
  BitmapCache& cache = BitmapCache::Instance();
  for (int id = 100; id <= 106; ++id) {
    while (PXBitmap* bitmap = cache.Find(id)) cache.Remove(bitmap);
  }
}

// The first editor of a process decodes the images; an image that could not
// be decoded draws nothing and is tried again by the next editor.
TEST_F(FaultInjection, EditorBuildingDecodingTheImages) {
  ForgetModuleImages();
  EveryAllocationFails("editor with decoding", [](int64_t n) {
    BuildEditorWithAllocationFailing(n);
    ForgetModuleImages();
  });
  // Decoded again for the tests that follow, which count on a full cache.
  vst::AEffect* e = StartedInstance();
  IProcessorVST::FromEffect(e)->EnsureEditor();
  DispatchTo(e, vst::effClose);
}

#if defined(CORVALENT_X11_EDITOR)
// The editor's window opened into a host window and ticked: it opens, or the
// host hears that it did not and a later open succeeds.
TEST_F(FaultInjection, EditorWindowOpening) {
  x11test::X11TestHost window(400, 360);
  if (!window.Ok()) GTEST_SKIP() << "no X display";
  vst::AEffect* e = StartedInstance();
  ASSERT_NE(e, nullptr);
  void* parent = reinterpret_cast<void*>(window.Parent());
  // What the first window of the process sets up once (fonts, thread state).
  ASSERT_EQ(DispatchTo(e, vst::effEditOpen, 0, 0, parent), 1);
  DispatchTo(e, vst::effEditIdle);
  DispatchTo(e, vst::effEditClose);
  EveryAllocationFails("editor opening", [&](int64_t n) {
    fa::Arm(n);
    const vst::VstIntPtr opened = DispatchTo(e, vst::effEditOpen, 0, 0, parent);
    DispatchTo(e, vst::effEditIdle);
    fa::Arm(0);
    if (opened != 1) {
      EXPECT_EQ(DispatchTo(e, vst::effEditOpen, 0, 0, parent), 1) << "allocation " << n;
    }
    DispatchTo(e, vst::effEditIdle);
    DispatchTo(e, vst::effEditClose);
  });
  DispatchTo(e, vst::effClose);
}
#endif

TEST_F(FaultInjection, SampleRateAndBlockSizeSetUp) {
  EveryAllocationFails("set-up", [](int64_t n) {
    vst::AEffect* e = StartedInstance();
    ASSERT_NE(e, nullptr);
    fa::Arm(n);
    DispatchTo(e, vst::effMainsChanged, 0, 0);
    DispatchTo(e, vst::effSetSampleRate, 0, 0, nullptr, 192000.0f);
    DispatchTo(e, vst::effSetBlockSize, 0, 4096);
    DispatchTo(e, vst::effMainsChanged, 0, 1);
    fa::Arm(0);
    EXPECT_TRUE(ProcessesSound(e, 4096)) << "allocation " << n;
    // Asking again, with memory to be had, completes the set-up.
    DispatchTo(e, vst::effSetSampleRate, 0, 0, nullptr, 192000.0f);
    DispatchTo(e, vst::effSetBlockSize, 0, 4096);
    EXPECT_TRUE(ProcessesSound(e, 4096)) << "allocation " << n;
    DispatchTo(e, vst::effClose);
  });
}

TEST_F(FaultInjection, StateLoading) {
  const std::vector<char> block = Block({0.1, 0.2, 0.3, 0.4, 0.5, 0.0, 1.0});
  EveryAllocationFails("state loading", [&](int64_t n) {
    vst::AEffect* e = StartedInstance();
    ASSERT_NE(e, nullptr);
    const std::vector<float> before = Parameters(e);
    std::vector<char> copy = block;
    fa::Arm(n);
    const vst::VstIntPtr taken = DispatchTo(e, vst::effSetChunk, n % 2, 64, copy.data());
    fa::Arm(0);
    const std::vector<float> expected =
        taken == 1 ? std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.0f, 1.0f} : before;
    EXPECT_EQ(Parameters(e), expected) << "allocation " << n;
    EXPECT_TRUE(ProcessesSound(e)) << "allocation " << n;
    DispatchTo(e, vst::effClose);
  });
}

// A large block from the host is refused before any of it is taken: the
// state the host asks for next is the plug-in's own, whatever allocation fails.
TEST_F(FaultInjection, StateSavingAfterALargeBlock) {
  std::vector<char> large = Block({0.1, 0.2, 0.3, 0.4, 0.5, 0.0, 1.0});
  large.resize(100000, 0);
  EveryAllocationFails("state saving", [&](int64_t n) {
    vst::AEffect* e = StartedInstance();
    ASSERT_NE(e, nullptr);
    void* data = nullptr;
    ASSERT_EQ(DispatchTo(e, vst::effGetChunk, 0, 0, &data), 64);
    const std::vector<char> own(static_cast<char*>(data), static_cast<char*>(data) + 64);
    ASSERT_EQ(
        DispatchTo(e, vst::effSetChunk, 0, static_cast<vst::VstIntPtr>(large.size()), large.data()),
        0);
    fa::Arm(n);
    const vst::VstIntPtr size = DispatchTo(e, vst::effGetChunk, 0, 0, &data);
    fa::Arm(0);
    if (size != 0) {
      ASSERT_EQ(size, 64) << "allocation " << n;
      EXPECT_EQ(std::memcmp(data, own.data(), 64), 0) << "allocation " << n;
    }
    ASSERT_EQ(DispatchTo(e, vst::effGetChunk, 0, 0, &data), 64) << "allocation " << n;
    EXPECT_EQ(std::memcmp(data, own.data(), 64), 0) << "allocation " << n;
    DispatchTo(e, vst::effClose);
  });
}

TEST_F(FaultInjection, ImageDecoding) {
  PngImage image;
  image.width = 13;
  image.height = 9;
  image.colourType = 6;
  image.samples = [](int x, int y) { return std::vector<int>{x * 10, y * 20, 30, 200}; };
  const std::vector<uint8_t> png = EncodePng(image);
  const std::vector<uint8_t> jpeg = EncodeJpeg(13, 9, 3, 77);
  struct Case {
    const char* name;
    const std::vector<uint8_t>& bytes;
    PXBitmap* (*load)(const uint8_t*, size_t, PXBitmap*);
  };
  for (const Case& c :
       {Case{"PNG", png, &PXLoadPNGFromMemory}, Case{"JPEG", jpeg, &PXLoadJPEGFromMemory}}) {
    EveryAllocationFails(c.name, [&](int64_t n) {
      fa::Arm(n);
      std::unique_ptr<PXBitmap> fresh(c.load(c.bytes.data(), c.bytes.size(), nullptr));
      fa::Arm(0);
      if (fresh) {
        EXPECT_EQ(fresh->GetWidth(), 13) << c.name << " allocation " << n;
        EXPECT_EQ(fresh->GetHeight(), 9) << c.name << " allocation " << n;
      }
      PXMemBitmap dest;
      fa::Arm(n);
      PXBitmap* into = c.load(c.bytes.data(), c.bytes.size(), &dest);
      fa::Arm(0);
      if (into) {
        EXPECT_EQ(dest.GetWidth() * dest.GetHeight(), 13 * 9) << c.name << " allocation " << n;
      }
    });
  }
}

}  // namespace
