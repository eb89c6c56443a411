#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/editor/IBitmapControl.h"
#include "framework/editor/IKnobControl.h"
#include "framework/editor/IOverlayControl.h"
#include "framework/editor/ISwitchControl.h"
#include "framework/editor/IToggleArea.h"
#include "framework/editor/StompSwitch.h"
#include "framework/windows/headless/IEditorHeadless.h"
#include "tests/support/AttachedEditor.h"
#include "tests/support/TestProcessor.h"

class PXMemBitmap;

// What the plug-in heard from the editor, in order.
struct PlugEvent {
  enum Kind { kBegin, kSet, kEnd } kind;
  int param;
  double value;
  bool operator==(const PlugEvent&) const = default;
};

// A plug-in with four continuous parameters (0..1, default 0.5 for 0, else 0)
// that, as its own host, records gestures and the values the editor sends it.
class RecordingPlug : public IProcessorBase, public IHostSide {
 public:
  static constexpr int kParams = 4;
  RecordingPlug();

  void BeginParamGesture(int p) override { events.push_back({PlugEvent::kBegin, p, 0.0}); }
  void NotifyParamChange(int p, double v) override { events.push_back({PlugEvent::kSet, p, v}); }
  void EndParamGesture(int p) override { events.push_back({PlugEvent::kEnd, p, 0.0}); }

  // The editor, held as a binding holds it (the plug-in's values shown).
  void AttachEditor(IEditorBase* editor) { editor_.Attach(editor); }
  IEditorBase* Editor() const { return editor_.Get(); }

  // The values sent for param, in order.
  std::vector<double> SetsOf(int param) const;

  std::vector<PlugEvent> events;

 private:
  AttachedEditor editor_;
};

// Synthetic image resources, made per id on every decode (the bitmap cache is
// shared by all tests of the process, so each id always means the same image).
// Every frame's left column is opaque and unique to the frame; the rest of the
// frame mixes transparent, half and fully opaque pixels.
enum TestImage : int {
  kImageBackground = 9100,  // 96 x 80, opaque, 1 frame
  kImageLight = 9101,       // 8 x 16, 2 frames of 8 x 8
  kImageKnob = 9102,        // 12 x 780, 65 frames of 12 x 12
  kImageSwitch = 9103,      // 10 x 30, 3 frames of 10 x 10
  kImageOverlay = 9104,     // 30 x 20, 1 frame
  kImageButton = 9105,      // 10 x 20, 2 frames of 10 x 10
  kImageBroken = 9106,      // decodes to nothing, as a corrupt resource does
  kImageCacheProbe = 9107,  // 4 x 8, 2 frames; loaded by the cache test alone
  kImageRace = 9108,        // 6 x 6; loaded by the concurrent-loading test alone
};

struct TestImageSpec {
  int id;
  int width;
  int frameHeight;
  int frames;
};
const TestImageSpec* FindTestImage(int id);
// A new bitmap with the image's pixels; null for kImageBroken or unknown ids.
PXMemBitmap* MakeTestImage(int id);
// The colour word of (x, y) inside frame (1-based) of a test image.
uint32_t TestImagePixel(int id, int frame, int x, int y);

// A headless editor whose module images are the synthetic ones above. It
// counts its decodes and remembers the source row of the last bitmap draw.
class TestEditor : public IEditorHeadless {
 public:
  static constexpr int kWidth = 96;
  static constexpr int kHeight = 80;

  explicit TestEditor(IProcessorBase* plug, int frameRate = 0)
      : IEditorHeadless(plug, kWidth, kHeight, frameRate) {}

  PXBitmap* DecodeModuleImage(int resourceId, const char* name) override;
  bool BlitBitmap(const IBitmapRef& bitmap, const IRectangle& destRect, int srcX, int srcY,
                  const IBlendSpec* blend) override;

  int decodes = 0;
  int lastSrcY = -1;
};

// The indices of a small pedal-like editor: a background, a knob on param 0, a
// three-state switch on param 1, a hidden toggle on param 2 latched by a foot
// switch, a knob with no parameter and two lights, and an overlay last.
struct MiniPedal {
  static constexpr int kBackground = 0;
  static constexpr int kKnob = 1;     // (10, 10), param 0, vertical, gearing 4
  static constexpr int kSwitch = 2;   // (30, 10), param 1
  static constexpr int kToggle = 3;   // (50, 40, 60, 50), param 2, hidden
  static constexpr int kContact = 4;  // (50, 40), made by the foot switch
  static constexpr int kLightA = 5;   // (70, 10)
  static constexpr int kLightB = 6;   // (70, 22)
  static constexpr int kPedal = 7;    // (5, 30), param 3, horizontal, gearing 1
  static constexpr int kOverlay = 8;  // (60, 5) over the lights, closed target (0, 70, 10, 80)

  // Builds the editor on plug and attaches it (the plug-in then owns it).
  static TestEditor* Build(RecordingPlug* plug);
};

// Copies the surface's visible pixels, row by row.
std::vector<uint32_t> SurfacePixels(IEditorRaster& editor);
// "same", or where two pixel lists first differ (short enough to print).
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                            int width);
