// Renders a fixed set of settings through the VST 3 bundle as a host does
// (parameter points at their samples, MIDI controllers through the
// controller's mapping) over the render host's riff, and writes every render
// into one file: 32-bit float samples, little-endian, left and right
// interleaved, one render after the other. The same program built for
// another platform must write the same bytes.
//   vst3_render OUTPUT_FILE

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/vst3/Vst3TestHost.h"

namespace {

using vst3test::Stereo;
using vst3test::Vst3Instance;

constexpr size_t kFrames = 96000;  // two seconds
constexpr vst3::ParamID kDrive = 1;
constexpr vst3::ParamID kTone = 2;
constexpr vst3::ParamID kMode = 3;
constexpr vst3::ParamID kPedal = 4;
constexpr vst3::ParamID kDistortion = 5;
constexpr vst3::ParamID kPitch = 6;
constexpr int kModes = 14;

// A parameter's value from a frame on; a MIDI controller's when controller
// is not negative.
struct Point {
  size_t frame;
  int controller;
  vst3::ParamID id;
  double value;
};

struct Render {
  int mode;
  double pedalFrom, pedalTo;  // ramped in points every kRampStep frames
  double drive, tone;
  bool distortion, pitch;
  int blockFrames;
  std::vector<Point> more;
};
constexpr size_t kRampStep = 97;

// One row per render: the pitch section alone sweeping, harmonies with the
// drive, the drive alone, and controllers moving the drive and the mode.
const Render kRenders[] = {
    {10, 0.0, 1.0, 0.5, 0.5, false, true, 512, {}},
    {4, 1.0, 1.0, 0.8, 0.3, true, true, 300, {}},
    {0, 1.0, 0.0, 0.6, 0.7, true, true, 64, {{48000, -1, kDistortion, 0.0}}},
    {2, 0.3, 0.3, 0.9, 0.2, true, false, 1024, {}},
    {12,
     0.0,
     0.8,
     0.5,
     0.5,
     true,
     true,
     256,
     {{10007, 9, 0, 0.0}, {30011, 9, 0, 1.0}, {60013, 6, 0, 1.0}, {70001, 13, 0, 0.0}}},
};

std::vector<Point> PointsOf(const Render& r, vst3::IMidiMapping* mapping) {
  std::vector<Point> points = {{0, -1, kMode, static_cast<double>(r.mode) / (kModes - 1)},
                               {0, -1, kDrive, r.drive},
                               {0, -1, kTone, r.tone},
                               {0, -1, kDistortion, r.distortion ? 1.0 : 0.0},
                               {0, -1, kPitch, r.pitch ? 1.0 : 0.0}};
  for (size_t frame = 0; frame < kFrames; frame += kRampStep) {
    const double at = static_cast<double>(frame) / static_cast<double>(kFrames);
    points.push_back({frame, -1, kPedal, r.pedalFrom + (r.pedalTo - r.pedalFrom) * at});
  }
  for (Point p : r.more) {
    if (p.controller >= 0) {
      mapping->getMidiControllerAssignment(0, 0, static_cast<vst3::int16>(p.controller), &p.id);
    }
    points.push_back(p);
  }
  std::stable_sort(points.begin(), points.end(),
                   [](const Point& a, const Point& b) { return a.frame < b.frame; });
  return points;
}

Stereo RenderOne(const Render& r, const Stereo& input) {
  Vst3Instance plugin(true, vst3test::kSampleRate, r.blockFrames);
  if (!plugin.Valid()) return {};
  void* obj = nullptr;
  plugin.controller->queryInterface(vst3::kMidiMappingIid.bytes, &obj);
  auto* mapping = static_cast<vst3::IMidiMapping*>(obj);
  if (mapping == nullptr) return {};
  const std::vector<Point> points = PointsOf(r, mapping);
  mapping->release();

  Stereo output{std::vector<float>(kFrames), std::vector<float>(kFrames)};
  std::vector<float> inL = input.left, inR = input.right;
  auto next = points.begin();
  for (size_t done = 0; done < kFrames; done += static_cast<size_t>(r.blockFrames)) {
    const size_t frames = std::min(static_cast<size_t>(r.blockFrames), kFrames - done);
    plugin.changes.queues.clear();
    for (; next != points.end() && next->frame < done + frames; ++next) {
      plugin.changes.Add(next->id, static_cast<vst3::int32>(next->frame - done), next->value);
    }
    float* ins[2] = {inL.data() + done, inR.data() + done};
    float* outs[2] = {output.left.data() + done, output.right.data() + done};
    plugin.ProcessBlock(ins, outs, static_cast<int>(frames));
  }
  return output;
}

bool WriteLittleEndian(std::FILE* file, const Stereo& s) {
  std::vector<uint8_t> bytes;
  bytes.reserve(s.Frames() * 8);
  for (size_t i = 0; i < s.Frames(); ++i) {
    for (const float sample : {s.left[i], s.right[i]}) {
      uint32_t word = 0;
      static_assert(sizeof word == sizeof sample);
      std::memcpy(&word, &sample, sizeof word);
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
    }
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vst3_render OUTPUT_FILE\n");
    return 2;
  }
  if (vst3test::Factory() == nullptr) {
    std::fprintf(stderr, "vst3_render: cannot load %s\n", vst3test::ModulePath());
    return 1;
  }
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "vst3_render: cannot write %s\n", argv[1]);
    return 1;
  }
  const Stereo input = vst3test::TestSignal(kFrames);
  bool ok = true;
  for (const Render& r : kRenders) {
    const Stereo output = RenderOne(r, input);
    ok = ok && output.Frames() == kFrames && WriteLittleEndian(file, output);
  }
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::fprintf(stderr, "vst3_render: a render failed\n");
  return ok ? 0 : 1;
}
