/*
 * Shared test fixtures: a plug-in with four continuous parameters whose events tests read back,
 * and synthetic images whose every pixel comes from a formula. Loading a resource goes through
 * TestEditor::DecodeModuleImage to MakeTestImage and TestImagePixel. Tests can therefore compare
 * ReadPixel with TestImagePixel for any frame and position. TestEditor also counts decodes and
 * stores the source row of each blit, from which Bench::DrawnFrame works out the frame drawn.
 * MiniPedal::Build lays out a small editor and attaches it last; SurfacePixels and FirstDifference
 * compare whole surfaces.
 */
#include "tests/editor/EditorFixture.h"

#include <cstdio>

#include "framework/core/IParameter.h"
#include "raster/PXMemBitmap.h"

namespace {
// Each entry gives id, width, frame height and frame count. The strip is frame height times frames
// tall, so the knob is 12 * 65 = 780 px.
constexpr TestImageSpec kImages[] = {
    {kImageBackground, 96, 80, 1}, {kImageLight, 8, 8, 2},     {kImageKnob, 12, 12, 65},
    {kImageSwitch, 10, 10, 3},     {kImageOverlay, 30, 20, 1}, {kImageButton, 10, 10, 2},
    {kImageCacheProbe, 4, 4, 2},   {kImageRace, 6, 6, 1},
};
}  // namespace

RecordingPlug::RecordingPlug()
    : IProcessorBase(TestIdentity(kParams, "1-1", 1, "EditorTest", "Test")) {
  // Registers the plug-in as its own host.
  SetHost(this);
  // These defaults are what the editor tests expect after attaching: 0.5 for the knob and 1.0 for
  // the toggle.
  Parameter(0)->InitContinuous("Knob", 0.5, 0.0, 1.0, 0.001, "");
  Parameter(1)->InitContinuous("Switch", 0.0, 0.0, 1.0, 0.001, "");
  Parameter(2)->InitContinuous("Toggle", 1.0, 0.0, 1.0, 0.001, "");
  Parameter(3)->InitContinuous("Pedal", 0.0, 0.0, 1.0, 0.001, "");
}

// Keeps only the set events for one parameter, in the order recorded.
std::vector<double> RecordingPlug::SetsOf(int param) const {
  std::vector<double> values;
  for (const PlugEvent& e : events) {
    if (e.kind == PlugEvent::kSet && e.param == param) values.push_back(e.value);
  }
  return values;
}

// Linear search; an id with no entry, such as 399 in BadInputTest, gives null.
const TestImageSpec* FindTestImage(int id) {
  for (const TestImageSpec& spec : kImages) {
    if (spec.id == id) return &spec;
  }
  return nullptr;
}

uint32_t TestImagePixel(int id, int frame, int x, int y) {
  const auto f = static_cast<uint32_t>(frame);
  const auto u = static_cast<uint32_t>(x);
  const auto v = static_cast<uint32_t>(y);
  const uint32_t rgb =
      (f * 0x3B1D5u + u * 0x1F3u + v * 0x7A9u + static_cast<uint32_t>(id)) & 0xFFFFFFu;
  // The left column and the whole background are always fully opaque. Other pixels take their
  // alpha from the table below.
  if (x == 0 || id == kImageBackground) return 0xFF000000u | rgb;
  static constexpr uint32_t kAlphas[] = {0x00, 0x80, 0xFF, 0x40};
  // The alpha index (x + y + frame) % 4 changes from pixel to pixel and from frame to frame.
  return kAlphas[(u + v + f) % 4] << 24 | rgb;
}

// Frames are numbered from 1 and stacked top to bottom. Frame 33 of the knob starts at row (33 -
// 1) * 12 = 384. Null is returned for an unknown id.
PXMemBitmap* MakeTestImage(int id) {
  const TestImageSpec* spec = FindTestImage(id);
  if (!spec) return nullptr;
  auto* bitmap = new PXMemBitmap(spec->width, spec->frameHeight * spec->frames);
  uint32_t* pixels = bitmap->GetPixels();
  for (int frame = 1; frame <= spec->frames; ++frame) {
    for (int y = 0; y < spec->frameHeight; ++y) {
      for (int x = 0; x < spec->width; ++x) {
        const int row = (frame - 1) * spec->frameHeight + y;
        pixels[row * spec->width + x] = TestImagePixel(id, frame, x, y);
      }
    }
  }
  return bitmap;
}

PXBitmap* TestEditor::DecodeModuleImage(int resourceId, const char*) {
  // Counts decodes before building the image. The file name is never used.
  ++decodes;
  return MakeTestImage(resourceId);
}

bool TestEditor::BlitBitmap(const IBitmapRef& bitmap, const IRectangle& destRect, int srcX,
                            int srcY, const IBlendSpec* blend) {
  // Stored before drawing, so it reflects the last blit attempted. Bench::DrawnFrame turns it into
  // a frame number.
  lastSrcY = srcY;
  return IEditorHeadless::BlitBitmap(bitmap, destRect, srcX, srcY, blend);
}

TestEditor* MiniPedal::Build(RecordingPlug* plug) {
  auto* editor = new TestEditor(plug);
  editor->AddBackground(kImageBackground, "background.png");
  const IBitmapRef knob = editor->LoadBitmapResource(kImageKnob, "knob.png", 65);
  // One knob image backs both knob controls: this vertical one on parameter 0 and the horizontal
  // one on parameter 3.
  editor->AddControl(new IKnobStripControl(plug, 10, 10, 0, knob, DragVertical, 4.0));
  const IBitmapRef switches = editor->LoadBitmapResource(kImageSwitch, "switch.png", 3);
  editor->AddControl(new ISwitchControl(plug, 30, 10, 1, switches, kBlendPlain));
  auto* toggle = new IToggleArea(plug, {50, 40, 60, 50}, 2);
  editor->AddControl(toggle);
  // Hides parameter 2's controls, here the toggle area. The stomp switch is then placed at the
  // same corner (50, 40).
  editor->HideParameterControls(2, true);
  const IBitmapRef button = editor->LoadBitmapResource(kImageButton, "button.png", 2);
  StompSwitch::Create(plug, editor, 50, 40, button, toggle);
  const IBitmapRef light = editor->LoadBitmapResource(kImageLight, "light.png", 2);
  editor->AddControl(new IBitmapControl(plug, 70, 10, -1, light, kBlendPlain));
  editor->AddControl(new IBitmapControl(plug, 70, 22, -1, light, kBlendPlain));
  editor->AddControl(new IKnobStripControl(plug, 5, 30, 3, knob, DragHorizontal, 1.0));
  const IBitmapRef overlay = editor->LoadBitmapResource(kImageOverlay, "overlay.png", 1);
  editor->AddControl(new IOverlayControl(plug, 60, 5, -1, overlay, {0, 70, 10, 80}, kBlendPlain));
  // Attaching comes after every control is added, so each bound control receives its default.
  plug->AttachEditor(editor);
  return editor;
}

// Row by row, so the pixel at (x, y) is at index y * Width() + x.
std::vector<uint32_t> SurfacePixels(IEditorRaster& editor) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < editor.Height(); ++y) {
    for (int x = 0; x < editor.Width(); ++x) pixels.push_back(editor.ReadPixel(x, y).Word());
  }
  return pixels;
}

std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                            int width) {
  // Vectors of different lengths are not compared pixel by pixel.
  if (a.size() != b.size()) return "sizes differ";
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    char text[96];
    std::snprintf(text, sizeof text, "first difference at (%d, %d): %08x vs %08x",
                  static_cast<int>(i % width), static_cast<int>(i / width), a[i], b[i]);
    return text;
  }
  return "same";
}
