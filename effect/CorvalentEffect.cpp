#include "effect/CorvalentEffect.h"

#include <cmath>
#include <limits>

#include "effect/CorvalentIdentity.h"
#include "effect/dsp/LevelLaw.h"

namespace {

constexpr double kMinSampleRateHz = PitchEngine::kMinDelaySamples;
// Far above any real rate; keeps the one-second delay line within 6 MB.
constexpr double kMaxSampleRateHz = 768000.0;
// Input beyond this is not audio; taking it as silence also catches NaN and
// infinity before they reach a recursive state.
constexpr double kLargestInput = 1e30;

double CleanInput(double x) {
  return std::fabs(x) <= kLargestInput ? x : 0.0;
}

constexpr int kControlChange = 11;

int StatusKind(const MidiMessage& m) {
  return m.status >= 0x80 && m.status <= 0xEF ? m.status >> 4 : 0;
}

}  // namespace

CorvalentEffect::CorvalentEffect()
    : IProcessorBase(kCorvalentIdentity),
      sampleRate_(SampleRate()),
      lastSetUpRate_(std::numeric_limits<double>::quiet_NaN()) {
  DefineCorvalentParameters(*this);
  pitch_.SetSampleRate(sampleRate_);
}

void CorvalentEffect::PrepareAudio() {
  const double rate = SampleRate();
  if (!(rate >= kMinSampleRateHz && rate <= kMaxSampleRateHz)) return;
  if (rate == lastSetUpRate_) return;
  if (!pitch_.Reset(static_cast<int>(rate))) return;
  sampleRate_ = rate;
  lastSetUpRate_ = rate;
  pitch_.SetSampleRate(rate);
  drive_.Design(rate, tone_);
}

void CorvalentEffect::ActivationChanged(bool active) {
  if (!active || !pitch_.Ready()) return;
  // As a fresh set-up leaves it: silence everywhere and the pedal where a
  // new engine has it, then every parameter applied in order, as a host's
  // opening applies them (the mode's mapping depends on that order).
  pitch_.Restart();
  pitch_.SetPedal(0.0);
  drive_.ClearStates();
  for (int i = 0; i < kParamCount; ++i) ParameterChanged(i);
}

void CorvalentEffect::ParameterChanged(int paramIndex) {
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
      SetSwitch(driveOn_, value);
      break;
    case kParamPitchSwitch:
      SetSwitch(pitchOn_, value);
      break;
    default:
      break;
  }
}

void CorvalentEffect::SelectMode(double value) {
  // Values outside 0..1 (a host may send them) select the nearest end mode.
  pitch_.SelectMode(Parameter(kParamMode)->StretchOf(value));
}

void CorvalentEffect::SetSwitch(bool& on, double value) {
  // The value truncated toward zero: 0 is off, 1 is on, anything else is
  // ignored (compared rather than converted, so no value can overflow).
  if (value > -1.0 && value < 1.0) {
    on = false;
  } else if (value >= 1.0 && value < 2.0) {
    on = true;
  }
}

void CorvalentEffect::HandleMidiMessage(const MidiMessage* message) {
  if (!message || StatusKind(*message) != kControlChange) return;
  const ControllerMove move = MoveForController(message->data1, message->data2);
  if (move.param < 0) return;
  SetParameterWhileProcessing(move.param, move.value,
                              move.gesture ? HostNotice::kGesture : HostNotice::kChange);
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
