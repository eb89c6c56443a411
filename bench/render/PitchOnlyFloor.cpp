// The least a pitch-only render of a 16-bit stereo file does: raw 16-bit
// reads and writes through libsndfile, the host's own conversions and the
// pitch engine on the fastest instruction set, with nothing else: no module
// to load, no plug-in buffers, no statistics, no safe replace. With --copy
// the engine is left out too. render-vs-sox.sh runs it beside the peers, to
// show how much of the time goes where no render host can save it.
//   pitch_only_floor IN.wav OUT.wav [--copy]
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "effect/dsp/PitchEngine.h"
#include "tools/Pcm16.h"

namespace {

// What the render's pitch-only run sets: Mode 0.77 (unison to octave up),
// the pedal halfway.
constexpr int kMode = 10;
constexpr double kPedal = 0.5;
constexpr int kFrames = 8192;

int Fail(const char* what, const char* path) {
  std::fprintf(stderr, "pitch_only_floor: %s %s\n", what, path);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool copyOnly = argc == 4 && std::strcmp(argv[3], "--copy") == 0;
  if (argc != 3 && !copyOnly) return Fail("usage:", "pitch_only_floor IN.wav OUT.wav [--copy]");
  SF_INFO format{};
  SNDFILE* in = sf_open(argv[1], SFM_READ, &format);
  if (!in) return Fail("cannot read", argv[1]);
  if (format.channels != 2 || (format.format & SF_FORMAT_SUBMASK) != SF_FORMAT_PCM_16 ||
      sf_command(in, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE) {
    return Fail("needs 16-bit stereo in this machine's byte order:", argv[1]);
  }
  SF_INFO outFormat = format;
  SNDFILE* out = sf_open(argv[2], SFM_WRITE, &outFormat);
  if (!out) return Fail("cannot write", argv[2]);

  PitchEngine engine;
  if (!engine.Reset(format.samplerate)) return Fail("no memory for the delay line", "");
  engine.SetSampleRate(format.samplerate);
  engine.SelectMode(kMode);
  engine.SetPedal(kPedal);

  std::vector<std::int16_t> raw(2 * kFrames);
  std::vector<float> samples(2 * kFrames), shifted(2 * kFrames);
  for (;;) {
    const sf_count_t bytes = sf_read_raw(in, raw.data(), sizeof(std::int16_t) * raw.size());
    const int n = static_cast<int>(bytes / (2 * sizeof(std::int16_t)));
    if (n <= 0) break;
    render::Pcm16ToFloat(raw.data(), 2 * static_cast<std::size_t>(n), false, samples.data());
    if (copyOnly) {
      std::copy_n(samples.data(), 2 * n, shifted.data());
    } else {
      const float* s = samples.data();
      float* y = shifted.data();
      engine.Process<true>(
          n,
          [s](int i) {
            const double dry = s[2 * i];
            return PitchFrame{static_cast<double>(s[2 * i + 1]) + dry, dry};
          },
          [y](int i, double v) { y[2 * i] = y[2 * i + 1] = static_cast<float>(v); });
    }
    render::FloatToPcm16(shifted.data(), 2 * static_cast<std::size_t>(n), false, raw.data());
    const sf_count_t wanted = 2 * static_cast<sf_count_t>(n) * sizeof(std::int16_t);
    if (sf_write_raw(out, raw.data(), wanted) != wanted) return Fail("cannot write", argv[2]);
  }
  sf_close(in);
  return sf_close(out) == 0 ? 0 : Fail("cannot finish", argv[2]);
}
