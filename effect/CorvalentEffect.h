#pragma once

#include "effect/CorvalentParameters.h"
#include "effect/dsp/DrivePath.h"
#include "effect/dsp/PitchEngine.h"
#include "framework/core/IProcessorBase.h"

// The pedal effect: a pitch section (a two-tap shifter bent by an expression
// pedal) feeding a drive section, each on its own foot switch. Mono inside:
// the inputs are summed and every output gets the same signal.
class CorvalentEffect : public IProcessorBase {
 public:
  using ParamIndex = CorvalentParam;
  using enum CorvalentParam;

  // Runs with the quiet host until a binding takes it over.
  CorvalentEffect();

  // Redesigns every filter and resets the pitch engine when the base's sample
  // rate differs from the one last set up for. Rates outside 32 Hz .. 768 kHz
  // (NaN included) are refused and the previous set-up stays.
  void PrepareAudio() override;
  void ParameterChanged(int paramIndex) override;
  // Reads two input and two output channels. Allocates nothing. Samples that
  // are not finite (or beyond +-1e30) are taken as silence, so they cannot
  // poison the filter and delay-line states.
  void ProcessAudio(double** inputs, double** outputs, int nFrames) override;
  // A resume starts the pitch engine and every filter as a fresh set-up
  // does, so what is rendered after it depends only on what follows.
  void ActivationChanged(bool active) override;
  // Control changes 4, 6, 7, 8, 9, 12 and 13 on any channel move their
  // parameters as any other source does.
  void HandleMidiMessage(const MidiMessage* message) override;

  // Recomputes the pitch mapping from mode, pedal and sample rate.
  void ApplyModeMapping() { pitch_.ApplyModeMapping(); }

  // Working state, for inspection.
  int ModeIndex() const { return pitch_.Mode(); }
  double PedalPosition() const { return pitch_.Pedal(); }
  bool DriveOn() const { return driveOn_; }
  bool PitchOn() const { return pitchOn_; }
  double SampleRateInUse() const { return sampleRate_; }
  const DrivePath& Drive() const { return drive_; }
  const PitchEngine& Pitch() const { return pitch_; }

 private:
  // Frames the drive path works on at a time: long, so the series wavefront
  // fills and drains rarely, yet short enough that a decaying filter state
  // is cleared (DrivePath::ProcessBlock) before it can turn subnormal.
  static constexpr int kChunkFrames = 2048;

  // The working-state reaction to a parameter's plain value.
  void React(int paramIndex, double value);
  void SelectMode(double value);
  static void SetSwitch(bool& on, double value);

  void ProcessPassThrough(double** inputs, double** outputs, int nFrames);
  void ProcessPitchOnly(double** inputs, double** outputs, int nFrames);
  template <bool kWithPitch>
  void ProcessDrive(double** inputs, double** outputs, int nFrames);

  DrivePath drive_;
  PitchEngine pitch_;
  double sampleRate_;
  double lastSetUpRate_;
  double tone_ = 0.5;
  bool driveOn_ = false;
  bool pitchOn_ = false;
};
