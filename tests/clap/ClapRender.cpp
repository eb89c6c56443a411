// Renders a fixed set of settings through the CLAP module, as its test host
// drives it, for comparing one platform's build with another's:
//   clap_render OUTPUT_FILE
// Every render goes over the built-in riff at 48 kHz: each mode, the pedal
// swept by parameter events inside the blocks, the drive on and off, the
// pedal and the drive switch moved by MIDI controllers through the note port,
// and the mono plug-in. The file holds the renders one after the other, in
// the order listed on standard output, each as its channels one after the
// other (left, then right for stereo), in 32-bit floats of the machine's
// byte order. Builds that sound alike write identical files.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/clap/ClapTestHost.h"
#include "tools/DemoSignal.h"

namespace {

using claptest::EventList;
using claptest::Instance;

constexpr clap::Id kLevel = 0;
constexpr clap::Id kDrive = 1;
constexpr clap::Id kTone = 2;
constexpr clap::Id kMode = 3;
constexpr clap::Id kPedal = 4;
constexpr clap::Id kDistortion = 5;
constexpr clap::Id kPitch = 6;

struct Value {
  clap::Id id;
  double plain;
};

// Events for the block of frames starting at the riff's frame first.
using BlockEvents = std::function<void(size_t first, uint32_t frames, EventList& events)>;

struct Render {
  std::string name;
  const char* pluginId;
  std::vector<Value> setting;  // at the first frame
  size_t frames;               // of the riff, from its start
  uint32_t blockFrames;
  BlockEvents blockEvents;
};

// The pedal heel to toe and back over the whole render, as a host's
// automation sends it: a value every 37 frames, at its frame in the block.
void PedalSweep(size_t total, size_t first, uint32_t frames, EventList& events) {
  for (uint32_t t = 0; t < frames; ++t) {
    const size_t frame = first + t;
    if (frame % 37 != 0) continue;
    const double phase = static_cast<double>(frame) / static_cast<double>(total);
    events.AddParam(t, kPedal, phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase);
  }
}

// The same sweep from an expression pedal on controller 4, a message every
// 300 frames, and the drive switched on and off (controller 13) midway.
void MidiSweep(size_t total, size_t first, uint32_t frames, EventList& events) {
  for (uint32_t t = 0; t < frames; ++t) {
    const size_t frame = first + t;
    if (frame % 300 == 0) {
      const auto value = static_cast<uint8_t>(127 * frame / total);
      events.AddMidi(t, 0xB0, 4, value);
    }
    if (frame == total / 3) events.AddMidi(t, 0xB2, 13, 127);
    if (frame == 2 * total / 3) events.AddMidi(t, 0xB2, 13, 0);
  }
}

std::vector<Render> Renders(size_t riffFrames) {
  const size_t second = static_cast<size_t>(claptest::kSampleRate);
  std::vector<Render> renders;
  for (int mode = 0; mode < claptest::kModes; ++mode) {
    renders.push_back(
        {"mode " + std::to_string(mode),
         claptest::kStereoId,
         {{kMode, static_cast<double>(mode)}, {kPedal, 0.7}, {kPitch, 1}, {kDistortion, 0}},
         second,
         512,
         nullptr});
  }
  const auto sweep = [riffFrames](size_t first, uint32_t frames, EventList& events) {
    PedalSweep(riffFrames, first, frames, events);
  };
  renders.push_back({"pedal swept by parameter events, mode 0",
                     claptest::kStereoId,
                     {{kMode, 0}, {kPitch, 1}, {kDistortion, 0}},
                     riffFrames,
                     500,
                     sweep});
  renders.push_back({"pedal swept by parameter events, mode 10, drive on",
                     claptest::kStereoId,
                     {{kMode, 10}, {kPitch, 1}, {kDistortion, 1}, {kDrive, 0.8}},
                     riffFrames,
                     333,
                     sweep});
  renders.push_back({"drive on",
                     claptest::kStereoId,
                     {{kPitch, 0}, {kDistortion, 1}, {kDrive, 0.7}, {kTone, 0.4}, {kLevel, 0.6}},
                     2 * second,
                     512,
                     nullptr});
  renders.push_back({"drive off",
                     claptest::kStereoId,
                     {{kPitch, 0}, {kDistortion, 0}, {kDrive, 0.7}, {kTone, 0.4}, {kLevel, 0.6}},
                     2 * second,
                     512,
                     nullptr});
  renders.push_back({"pedal and drive switch by MIDI controllers, mode 4",
                     claptest::kStereoId,
                     {{kMode, 4}, {kPitch, 1}, {kDistortion, 0}},
                     riffFrames,
                     256,
                     [riffFrames](size_t first, uint32_t frames, EventList& events) {
                       MidiSweep(riffFrames, first, frames, events);
                     }});
  renders.push_back({"mono, pedal swept, mode 3, drive on",
                     claptest::kMonoId,
                     {{kMode, 3}, {kPitch, 1}, {kDistortion, 1}, {kDrive, 0.5}},
                     riffFrames,
                     512,
                     sweep});
  return renders;
}

// The render's channels, left first; empty when the plug-in cannot be made.
std::vector<std::vector<float>> Run(const Render& render, const std::vector<float>& riff) {
  Instance plugin({}, render.pluginId);
  if (!plugin.Valid() || !plugin.Activate()) return {};
  const size_t frames = render.frames < riff.size() ? render.frames : riff.size();
  const size_t channels = std::string(render.pluginId) == claptest::kMonoId ? 1 : 2;
  std::vector<std::vector<float>> out(channels, std::vector<float>(frames));
  for (const Value& v : render.setting) plugin.events.AddParam(0, v.id, v.plain);
  for (size_t done = 0; done < frames; done += render.blockFrames) {
    const auto n = static_cast<uint32_t>(std::min<size_t>(render.blockFrames, frames - done));
    for (auto& input : plugin.in)
      std::copy_n(riff.begin() + static_cast<ptrdiff_t>(done), n, input.begin());
    if (render.blockEvents) render.blockEvents(done, n, plugin.events);
    if (plugin.ProcessBlock(n) != clap::kProcessContinue) return {};
    plugin.events.Clear();
    for (size_t c = 0; c < channels; ++c) {
      std::copy_n(plugin.out[c].begin(), n, out[c].begin() + static_cast<ptrdiff_t>(done));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: clap_render OUTPUT_FILE\n");
    return 2;
  }
  const render::AudioData riff = render::MakeDemoRiff(claptest::kSampleRate);
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  bool ok = true;
  for (const Render& render : Renders(riff.Frames())) {
    const std::vector<std::vector<float>> channels = Run(render, riff.channels[0]);
    if (channels.empty()) {
      std::fprintf(stderr, "clap_render: %s: the plug-in refused to render\n", render.name.c_str());
      ok = false;
      break;
    }
    for (const std::vector<float>& channel : channels) {
      ok = ok && std::fwrite(channel.data(), sizeof(float), channel.size(), file) == channel.size();
    }
    std::printf("%s: %zu frames, %zu channels\n", render.name.c_str(), channels[0].size(),
                channels.size());
  }
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::fprintf(stderr, "clap_render: could not write %s\n", argv[1]);
  return ok ? 0 : 1;
}
