#include "effect/CorvalentEffect.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "effect/CorvalentEditorLayout.h"
#include "effect/dsp/LevelLaw.h"
#include "framework/editor/IEditorBase.h"

namespace {

constexpr int kPresetCount = 16;
constexpr int kVendorVersion = 0x20100;
constexpr double kMinSampleRateHz = PitchEngine::kMinDelaySamples;
// Far above any real rate; keeps the one-second delay line within 6 MB.
constexpr double kMaxSampleRateHz = 768000.0;
// Input beyond this is not audio; taking it as silence also catches NaN and
// infinity before they reach a recursive state.
constexpr double kLargestInput = 1e30;

double CleanInput(double x) {
  return std::fabs(x) <= kLargestInput ? x : 0.0;
}

// One parameter: what the base declares, the MIDI controller that moves it,
// and how a control change reaches the effect and the host. A knob or the
// pedal is continuous over 0 to 1; a foot switch is enumerated with two named
// positions.
struct ParameterRow {
  int index;
  const char* name;
  ParamKind kind = kParamContinuous;  // or kParamEnumerated
  double defaultValue = 0.0;          // also the value of every "Init" preset
  double minimum = 0.0;               // continuous only
  double maximum = 1.0;
  double step = 0.001;
  const char* offText = nullptr;  // enumerated: the texts of 0 and 1
  const char* onText = nullptr;
  int controller = -1;
  // Controller values below this reach the effect as 0 (the pedal's heel).
  double controllerDeadZone = 0.0;
  // The host hears of a control change as a gesture, after the effect has
  // reacted (the switches and the mode); otherwise as a plain change, before.
  bool gesture = false;
};

// The parameter table, in index order.
constexpr ParameterRow kParameters[] = {
    {.index = CorvalentEffect::kParamLevel, .name = "Level", .defaultValue = 0.5, .controller = 7},
    {.index = CorvalentEffect::kParamDrive, .name = "Drive", .defaultValue = 0.5, .controller = 9},
    {.index = CorvalentEffect::kParamTone, .name = "Tone", .defaultValue = 0.5, .controller = 8},
    {.index = CorvalentEffect::kParamMode, .name = "Mode", .controller = 6, .gesture = true},
    {.index = CorvalentEffect::kParamPedal,
     .name = "Pitch",
     .controller = 4,
     .controllerDeadZone = 0.05},
    {.index = CorvalentEffect::kParamDistortion,
     .name = "Distortion",
     .kind = kParamEnumerated,
     .defaultValue = 1.0,
     .offText = "Off",
     .onText = "On",
     .controller = 13,
     .gesture = true},
    {.index = CorvalentEffect::kParamPitchSwitch,
     .name = "Pitch",
     .kind = kParamEnumerated,
     .defaultValue = 1.0,
     .offText = "Off",
     .onText = "On",
     .controller = 12,
     .gesture = true},
};
static_assert(std::size(kParameters) == CorvalentEffect::kParamCount);

constexpr bool InIndexOrder() {
  for (int i = 0; i < CorvalentEffect::kParamCount; ++i) {
    if (kParameters[i].index != i) return false;
  }
  return true;
}
static_assert(InIndexOrder(), "rows in parameter index order");

constexpr int kControlChange = 11;

int StatusKind(const MidiMessage& m) {
  return m.status >= 0x80 && m.status <= 0xEF ? m.status >> 4 : 0;
}

}  // namespace

CorvalentEffect::CorvalentEffect(vst::audioMasterCallback hostCallback)
    : CorvalentEffectBase(hostCallback, kParamCount, "1-1 2-2", kPresetCount, "Corvalent", "",
                          "Velorbit", kVendorVersion, vst::FourCC('m', 'v', 'k', '7'),
                          vst::FourCC('V', 'e', 'l', 'o'), 0, true, false, false),
      sampleRate_(SampleRate()),
      lastSetUpRate_(std::numeric_limits<double>::quiet_NaN()) {
  double defaults[kParamCount] = {};
  for (const ParameterRow& row : kParameters) {
    IParameter* p = Parameter(row.index);
    if (row.kind == kParamContinuous) {
      p->InitContinuous(row.name, row.defaultValue, row.minimum, row.maximum, row.step, "");
    } else {
      p->InitEnumerated(row.name, static_cast<int>(row.defaultValue), 2);
      p->SetDisplayText(0, row.offText);
      p->SetDisplayText(1, row.onText);
    }
    defaults[row.index] = row.defaultValue;
  }
  DefinePresetValues("Init", defaults, kParamCount);
  DefineDefaultPresets("Init", kPresetCount - 1);
  pitch_.SetSampleRate(sampleRate_);
  BuildCorvalentEditor(*this);
}

void CorvalentEffect::PrepareAudio() {
  PlugLock lock(Mutex());
  const double rate = SampleRate();
  if (!(rate >= kMinSampleRateHz && rate <= kMaxSampleRateHz)) return;
  if (rate == lastSetUpRate_) return;
  if (!pitch_.Reset(static_cast<int>(rate))) return;
  sampleRate_ = rate;
  lastSetUpRate_ = rate;
  pitch_.SetSampleRate(rate);
  drive_.Design(rate, tone_);
}

void CorvalentEffect::ParameterChanged(int paramIndex) {
  PlugLock lock(Mutex());
  if (const IParameter* p = Parameter(paramIndex)) React(paramIndex, p->Value());
}

void CorvalentEffect::React(int paramIndex, double value) {
  switch (paramIndex) {
    case kParamLevel:
      drive_.SetLevelGain(LevelGain(value));
      break;
    case kParamDrive:
      drive_.SetDriveAmount(value);
      break;
    case kParamTone:
      tone_ = value;
      drive_.SetTone(value, sampleRate_);
      break;
    case kParamMode:
      SelectMode(value);
      break;
    case kParamPedal:
      pitch_.SetPedal(value);
      break;
    case kParamDistortion:
      SetSwitch(driveOn_, lights_.drive, value);
      break;
    case kParamPitchSwitch:
      SetSwitch(pitchOn_, lights_.pitch, value);
      break;
    default:
      break;
  }
}

void CorvalentEffect::SelectMode(double value) {
  // Values outside 0..1 (a host may send them) select the nearest end mode.
  const double v = value > 1.0 ? 1.0 : (value >= 0.0 ? value : 0.0);
  pitch_.SelectMode(static_cast<int>(v * (kPitchModes - 1)));
  for (int control : lights_.modes) PushLight(control, 0.0);
  PushLight(lights_.modes[pitch_.Mode()], 1.0);
}

void CorvalentEffect::SetSwitch(bool& on, int light, double value) {
  // The value truncated toward zero: 0 is off, 1 is on, anything else is
  // ignored (compared rather than converted, so no value can overflow).
  if (value > -1.0 && value < 1.0) {
    PushLight(light, 0.0);
    on = false;
  } else if (value >= 1.0 && value < 2.0) {
    PushLight(light, 1.0);
    on = true;
  }
}

void CorvalentEffect::PushLight(int control, double value) {
  if (IEditorBase* editor = Editor()) editor->PushValueToControl(control, value);
}

void CorvalentEffect::HandleMidiMessage(const MidiMessage* message) {
  if (!message || StatusKind(*message) != kControlChange) return;
  for (const ParameterRow& row : kParameters) {
    if (row.controller != message->data1) continue;
    const double v = message->data2 / 127.0;
    if (IEditorBase* editor = Editor()) editor->PushParameterToControls(row.index, v, false);
    double action = v < row.controllerDeadZone ? 0.0 : v;
    // A switch turns on from the middle of the controller's range.
    if (row.kind == kParamEnumerated) action = std::trunc(v + 0.5);
    if (row.gesture) {
      React(row.index, action);
      BeginParamGesture(row.index);
      NotifyHostParamChange(row.index, v);
      EndParamGesture(row.index);
    } else {
      NotifyHostParamChange(row.index, v);
      React(row.index, action);
    }
    return;
  }
}

void CorvalentEffect::ProcessAudio(double** inputs, double** outputs, int nFrames) {
  if (nFrames <= 0 || !inputs || !outputs || NInputs() < 2 || NOutputs() < 2) return;
  if (!inputs[0] || !inputs[1] || !outputs[0] || !outputs[1]) return;
  // Without a set-up there is no delay line: the pitch section sits out.
  const bool pitchOn = pitchOn_ && pitch_.Ready();
  if (driveOn_) {
    if (pitchOn) {
      ProcessDrive<true>(inputs, outputs, nFrames);
    } else {
      ProcessDrive<false>(inputs, outputs, nFrames);
    }
  } else if (pitchOn) {
    ProcessPitchOnly(inputs, outputs, nFrames);
  } else {
    ProcessPassThrough(inputs, outputs, nFrames);
  }
}

void CorvalentEffect::ProcessPassThrough(double** inputs, double** outputs, int nFrames) {
  const double* in0 = inputs[0];
  const double* in1 = inputs[1];
  for (int i = 0; i < nFrames; ++i) {
    const double y = CleanInput(in1[i]) + CleanInput(in0[i]);
    outputs[1][i] = y;
    outputs[0][i] = y;
  }
}

void CorvalentEffect::ProcessPitchOnly(double** inputs, double** outputs, int nFrames) {
  const double* in0 = inputs[0];
  const double* in1 = inputs[1];
  double* out0 = outputs[0];
  double* out1 = outputs[1];
  // The dry part of the harmony modes is the first input alone, not the sum
  // the shifter hears: that is how the pedal sounds (a signal on the second
  // input alone is heard only shifted), and saved renders rely on it.
  pitch_.Process<true>(
      nFrames,
      [in0, in1](int i) {
        const double dry = CleanInput(in0[i]);
        return PitchFrame{CleanInput(in1[i]) + dry, dry};
      },
      [out0, out1](int i, double y) {
        out1[i] = y;
        out0[i] = y;
      });
}

template <bool kWithPitch>
void CorvalentEffect::ProcessDrive(double** inputs, double** outputs, int nFrames) {
  // The second output is the working buffer. Every sample is read before its
  // own index is written and chunks go in order, so outputs that share
  // memory with inputs (or with each other) still see the right values.
  for (int at = 0; at < nFrames; at += kChunkFrames) {
    const int n = nFrames - at < kChunkFrames ? nFrames - at : kChunkFrames;
    const double* in0 = inputs[0] + at;
    const double* in1 = inputs[1] + at;
    double* out1 = outputs[1] + at;
    const auto mono = [in0, in1](int i) { return CleanInput(in1[i]) + CleanInput(in0[i]); };
    if constexpr (kWithPitch) {
      pitch_.Process<false>(
          n,
          [&mono](int i) {
            const double x = mono(i);
            return PitchFrame{x, x};
          },
          [out1](int i, double y) { out1[i] = y; });
    } else {
      for (int i = 0; i < n; ++i) out1[i] = mono(i);
    }
    drive_.ProcessBlock(out1, n);
    double* out0 = outputs[0] + at;
    for (int i = 0; i < n; ++i) out0[i] = out1[i];
  }
}
