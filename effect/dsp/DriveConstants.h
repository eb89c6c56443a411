#pragma once

// The drive's gains and its clipping curve, for the per-sample code
// (DrivePath.cpp, SoftClip.h) and the vector kernels (DriveStageKernel.h,
// SoftClipLanes.h) alike. Both write each product as the same chain of
// multiplies in the same order: a folded pair (2.1 x 1.593) rounds
// differently.

// FixedClipBranch: kFixedClipGain x (u - l + offset) into the clip.
inline constexpr double kFixedClipGain = 32.4;

// DriveClipBranch: (drive amount x kDriveClipGainPerDrive + kDriveClipGainAtZero)
// x (a - l + offset) into the clips, and out
// ((c - o + offset) x kDriveClipHighMix + m) x kDriveClipOutputGain.
inline constexpr double kDriveClipGainPerDrive = 75.0;
inline constexpr double kDriveClipGainAtZero = 3.0;
inline constexpr double kDriveClipHighMix = -0.07;
inline constexpr double kDriveClipOutputGain = 0.6;

// BandClipBranch: drive amount x kBandClipGainPerDrive x b into the clip, and
// out P x kBandPresenceGain x kBandPresenceTrim + G x kBandLowGain + Z x kBandHighGain.
inline constexpr double kBandClipGainPerDrive = 500.0;
inline constexpr double kBandPresenceGain = 2.1;
inline constexpr double kBandPresenceTrim = 1.593;
inline constexpr double kBandLowGain = 1.017;
inline constexpr double kBandHighGain = 1.305;

// SoftClip, with a = |v|: (1 - a / kSoftClipBend) x v x kSoftClipRail x
// kSoftClipScale below kSoftClipKnee, the rail of v's sign beyond.
inline constexpr double kSoftClipKnee = 0.2;
inline constexpr double kSoftClipBend = 0.4;
inline constexpr double kSoftClipRail = 0.5;
inline constexpr double kSoftClipScale = 10.0;
// Below this, a / kSoftClipBend is under half the last bit below 1, so the
// factor rounds to exactly 1: skipping the division gives the same bits.
inline constexpr double kSoftClipFactorIsOne = 0x1p-56;
