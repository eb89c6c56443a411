// The effect's editor under a stream of window events: each 6 input bytes are
// one event (kind, x, y, buttons and modifiers, an argument) at a position on
// or just off the 363 x 334 pedal, interleaved with ticks and host parameter
// changes (NaN, infinities and values outside 0 to 1 among them). After every
// event each parameter must be a finite value from 0 to 1, every control's
// value too, and the editor must hold a control only while it exists; once
// the buttons are up, every gesture it began must have ended.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "effect/CorvalentEffect.h"
#include "framework/editor/IControl.h"
#include "framework/editor/IEditorRaster.h"
#include "tools/snapshot/EditorSession.h"

namespace {

enum EventKind : uint8_t {
  kDown,
  kUp,
  kDrag,
  kDoubleClick,
  kWheel,
  kKey,
  kOver,
  kLeave,
  kTrackHover,
  kTick,
  kHostChange,
  kKindCount
};

struct Event {
  uint8_t kind;
  uint8_t x;
  uint8_t y;
  uint8_t keys;
  uint8_t high;  // the positions' ninth bits, then the argument's use
  uint8_t argument;
};
static_assert(sizeof(Event) == 6);

// Positions reach 16 pixels past each edge: a drag leaves the window.
constexpr int kMargin = 16;

int Position(uint8_t low, int ninthBit, int extent) {
  return (low | ninthBit << 8) % (extent + 2 * kMargin) - kMargin;
}

IMouseKeys Keys(uint8_t bits) {
  IMouseKeys keys;
  keys.left = bits & 1;
  keys.right = bits & 2;
  keys.shift = bits & 4;
  keys.ctrl = bits & 8;
  keys.alt = bits & 16;
  return keys;
}

// What a host may send as a normalised value: mostly in range, sometimes not.
float HostValue(uint8_t which, uint8_t argument) {
  switch (which % 8) {
    case 0:
      return std::numeric_limits<float>::quiet_NaN();
    case 1:
      return std::numeric_limits<float>::infinity();
    case 2:
      return -std::numeric_limits<float>::infinity();
    case 3:
      return static_cast<float>(argument) / 64.0f - 2.0f;
    default:
      return static_cast<float>(argument) / 255.0f;
  }
}

void CheckInvariants(EditorSession& session) {
  CorvalentEffect& effect = session.Effect();
  for (int i = 0; i < effect.NParams(); ++i) {
    const float value = session.GetParameter(i);
    if (!(value >= 0.0f && value <= 1.0f)) __builtin_trap();
  }
  IEditorRaster& editor = session.Editor();
  for (int i = 0; i < editor.NControls(); ++i) {
    const double value = editor.Control(i)->Value();
    if (!(value >= 0.0 && value <= 1.0)) __builtin_trap();
  }
  if (editor.CaptureIndex() < -1 || editor.CaptureIndex() >= editor.NControls()) __builtin_trap();
  if (editor.HoverIndex() < -1 || editor.HoverIndex() >= editor.NControls()) __builtin_trap();
}

// Every beginEdit the editor sent its host is followed by an endEdit for the
// same parameter. A release that no press on the control preceded (the one
// after a double click) sends an endEdit of its own, which hosts ignore.
void CheckGesturesEnded(const EditorSession& session) {
  std::map<int, int> open;
  for (const EditorSession::HostCall& call : session.hostCalls) {
    if (call.opcode == vst::audioMasterBeginEdit) ++open[call.index];
    if (call.opcode == vst::audioMasterEndEdit && open[call.index] > 0) --open[call.index];
  }
  for (const auto& [param, count] : open) {
    if (count != 0) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A fresh effect and editor per input: the controls keep state of their own
  // (a held knob, an overlay shown) that nothing outside could reset.
  EditorSession session;
  IEditorRaster& editor = session.Editor();
  const int controls = editor.NControls();
  int x = 0;
  int y = 0;
  for (size_t at = 0; at + sizeof(Event) <= size; at += sizeof(Event)) {
    const Event e{data[at], data[at + 1], data[at + 2], data[at + 3], data[at + 4], data[at + 5]};
    x = Position(e.x, e.high & 1, editor.Width());
    y = Position(e.y, (e.high >> 1) & 1, editor.Height());
    const IMouseKeys keys = Keys(e.keys);
    switch (e.kind % kKindCount) {
      case kDown:
        editor.DispatchMouseDown(x, y, keys);
        break;
      case kUp:
        editor.DispatchMouseUp(x, y, keys);
        break;
      case kDrag:
        editor.DispatchMouseDrag(x, y, keys);
        break;
      case kDoubleClick:
        editor.DispatchDoubleClick(x, y, keys);
        break;
      case kWheel:
        editor.DispatchWheel(x, y, keys, static_cast<int8_t>(e.argument));
        break;
      case kKey:
        editor.DispatchKey(x, y, e.argument % (KeyZ + 2) - 1);
        break;
      case kOver:
        editor.DispatchMouseOver(x, y, keys);
        break;
      case kLeave:
        editor.DispatchMouseLeave();
        break;
      case kTrackHover:
        editor.SetTrackHover(e.argument & 1);
        break;
      case kTick:
        editor.Tick();
        break;
      case kHostChange:
        session.SetParameter(e.argument % (session.Effect().NParams() + 1),
                             HostValue(e.high >> 2, e.keys));
        break;
    }
    CheckInvariants(session);
    if (editor.NControls() != controls) __builtin_trap();
  }
  // The window closes: the buttons come up where the mouse last was.
  editor.DispatchMouseUp(x, y, IMouseKeys{});
  editor.DispatchMouseLeave();
  editor.Tick();
  CheckInvariants(session);
  if (editor.CaptureIndex() != -1) __builtin_trap();
  CheckGesturesEnded(session);
  return 0;
}
