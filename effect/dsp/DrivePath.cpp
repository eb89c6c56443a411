/*
 * Runs the drive path: three clip branches summed and scaled by the level gain, then the tone and
 * voicing biquads, per sample or per block. Blocks go through the active instruction set's
 * kernels, with the tone and voicing slots run as one in-place series.
 */
#include "effect/dsp/DrivePath.h"

#include "effect/dsp/DriveConstants.h"
#include "effect/dsp/FilterTable.h"
#include "effect/dsp/SimdKernels.h"
#include "effect/dsp/SoftClip.h"

namespace {

constexpr double kOffset = BiquadBank::kDenormalOffset;

}  // namespace

void DrivePath::Design(double sampleRate, double tone) {
  DesignDriveFilters(sampleRate, tone, biquads_, polesA_, polesB_);
}

void DrivePath::ClearStates() {
  biquads_.ClearStates();
  polesA_.ClearStates();
  polesB_.ClearStates();
}

void DrivePath::SetTone(double tone, double sampleRate) {
  // Only the biquad bank is retuned; both pole sets keep their design.
  ApplyToneLaw(tone, sampleRate, biquads_);
}

double DrivePath::FixedClipBranch(double v) {
  const double u = biquads_.Run(kSlotFixedLowPass, v);
  const double l = polesB_.Run(kPoleB0, u);
  // u minus its pole-filtered copy, with the offset, drives the clip, whose output is then added
  // back onto u.
  const double r = kFixedClipGain * (u - l + kOffset);
  const double k = u + SoftClip(r);
  const double m = polesA_.Run(kPoleA0, k) + kOffset;
  return biquads_.Run(kSlotFixedShelf, m);
}

double DrivePath::DriveClipBranch(double v) {
  const double a = polesA_.Run(kPoleA1, v) + kOffset;
  const double l = polesB_.Run(kPoleB1, a);
  // The gain grows linearly with drive: drive amount 0 gives 3, drive amount 1 gives 78.
  const double g =
      (driveAmount_ * kDriveClipGainPerDrive + kDriveClipGainAtZero) * (a - l + kOffset);
  const double c = SoftClip(SoftClip(g));
  const double m = polesA_.Run(kPoleA2, c) + kOffset;
  const double o = polesB_.Run(kPoleB2, c);
  return ((c - o + kOffset) * kDriveClipHighMix + m) * kDriveClipOutputGain;
}

double DrivePath::BandClipBranch(double x) {
  const double h = biquads_.Run(kSlotBandHighPass, x);
  const double b = biquads_.Run(kSlotBandLowPass, h);
  const double c = SoftClip(driveAmount_ * kBandClipGainPerDrive * b);
  const double o = polesA_.Run(kPoleA3, c) + kOffset;
  const double g = biquads_.Run(kSlotBandLow, o);
  const double p = biquads_.Run(kSlotBandPresence, o);
  const double z = biquads_.Run(kSlotBandHigh, o);
  // Each product follows the multiply chain of DriveConstants.h so the vector kernel gives the
  // same bits; folding 2.1 x 1.593 would round differently.
  return p * kBandPresenceGain * kBandPresenceTrim + g * kBandLowGain + z * kBandHighGain;
}

double DrivePath::VoicingCascade(double t) {
  for (int slot = kSlotVoicingFirst; slot <= kSlotVoicingLast; ++slot) t = biquads_.Run(slot, t);
  return t;
}

double DrivePath::DriveStage(double x) {
  const double v = biquads_.Run(kSlotInputLowPass, x);
  // The band branch takes the raw input; the other two take the kSlotInputLowPass output.
  const double cB = BandClipBranch(x);
  const double cF = FixedClipBranch(v);
  const double cD = DriveClipBranch(v);
  return (cF + cB + cD) * levelGain_;
}

double DrivePath::ProcessSample(double x) {
  const double s = DriveStage(x);
  const double t = biquads_.Run(kSlotToneHigh, biquads_.Run(kSlotToneLow, s));
  return VoicingCascade(t);
}

void DrivePath::DriveStageBlock(double* samples, int count) {
  if (count <= 0) return;
  const DriveStageFilters filters{biquads_.Slots(), polesA_.Slots(), polesB_.Slots(), driveAmount_,
                                  levelGain_};
  KernelsFor(ActiveSimdPath()).runDriveStage(filters, samples, count);
}

void DrivePath::ProcessBlock(double* samples, int count) {
  if (count <= 0) return;
  // Flushed once per block, before the drive stage, to break subnormal cycles in the biquad
  // outputs.
  biquads_.FlushTinyStates();
  DriveStageBlock(samples, count);
  biquads_.RunSeries(kSlotToneLow, kSlotVoicingLast, samples, count);
}
