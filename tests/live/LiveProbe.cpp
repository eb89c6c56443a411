// Two JACK clients of the live test's own: one plays the built-in riff into
// into corvalent-live's inputs with control changes into its MIDI input, the
// other captures what comes out of its outputs.
//   live_probe LIVE_CLIENT SECONDS CAPTURE.f32
// Both start once every port is connected; the capture is two channels of
// interleaved little-endian float32.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tools/DemoSignal.h"

namespace {

constexpr int kPatienceSeconds = 30;

struct Probe {
  jack_port_t* out[2] = {};  // the player's
  jack_port_t* in[2] = {};   // the hearer's
  jack_port_t* midi = nullptr;
  std::vector<float> riff;
  std::vector<float> capture;  // preallocated: the callback only writes into it
  size_t played = 0;           // frames
  size_t captureFrames = 0;
  int lastPedal = -1;
  double rate = 48000.0;
  std::atomic<bool> connected{false};  // nothing is played or heard before
  std::atomic<bool> done{false};
};

// Pitch on, a harmony mode, then the pedal swept heel to toe and back while
// the drive comes on: every kind of change the pedal takes from a controller.
void SendControls(Probe& p, void* midi, jack_nframes_t frames) {
  jack_midi_clear_buffer(midi);
  const double seconds = static_cast<double>(p.played) / p.rate;
  const auto send = [&](jack_nframes_t at, unsigned char controller, unsigned char value) {
    const unsigned char message[3] = {0xB0, controller, value};
    jack_midi_event_write(midi, at, message, 3);
  };
  const auto crosses = [&](double t) {
    return seconds <= t && t < seconds + static_cast<double>(frames) / p.rate;
  };
  if (crosses(0.1)) send(0, 12, 127);
  if (crosses(0.2)) send(frames / 2, 6, 70);
  if (crosses(1.0)) send(frames - 1, 13, 127);
  const double sweep = seconds < 0.5 ? 0.0 : (seconds - 0.5) / 1.5;
  if (sweep > 0.0 && sweep < 2.0) {
    const int pedal = static_cast<int>(127.0 * (sweep < 1.0 ? sweep : 2.0 - sweep));
    if (pedal != p.lastPedal) send(frames / 3, 4, static_cast<unsigned char>(pedal));
    p.lastPedal = pedal;
  }
}

int Play(jack_nframes_t frames, void* arg) {
  Probe& p = *static_cast<Probe*>(arg);
  float* out[2];
  for (int c = 0; c < 2; ++c) out[c] = static_cast<float*>(jack_port_get_buffer(p.out[c], frames));
  void* midi = jack_port_get_buffer(p.midi, frames);
  if (!p.connected) {
    jack_midi_clear_buffer(midi);
    for (float* channel : out) std::fill_n(channel, frames, 0.0f);
    return 0;
  }
  SendControls(p, midi, frames);
  for (jack_nframes_t i = 0; i < frames; ++i) {
    const float sample = p.riff[(p.played + i) % p.riff.size()];
    out[0][i] = sample;
    out[1][i] = 0.5f * sample;
  }
  p.played += frames;
  return 0;
}

int Hear(jack_nframes_t frames, void* arg) {
  Probe& p = *static_cast<Probe*>(arg);
  if (!p.connected) return 0;
  const float* in[2];
  for (int c = 0; c < 2; ++c) {
    in[c] = static_cast<const float*>(jack_port_get_buffer(p.in[c], frames));
  }
  for (jack_nframes_t i = 0; i < frames && p.captureFrames < p.capture.size() / 2; ++i) {
    p.capture[p.captureFrames * 2] = in[0][i];
    p.capture[p.captureFrames * 2 + 1] = in[1][i];
    ++p.captureFrames;
  }
  if (p.captureFrames == p.capture.size() / 2) p.done = true;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: live_probe LIVE_CLIENT SECONDS CAPTURE.f32\n");
    return 2;
  }
  const std::string live = argv[1];
  // Two clients, one playing and one hearing: with no loop in the graph the
  // server runs them in order, each after what it reads from.
  jack_client_t* player = jack_client_open("live_probe_play", JackNoStartServer, nullptr);
  jack_client_t* hearer = jack_client_open("live_probe_hear", JackNoStartServer, nullptr);
  if (player == nullptr || hearer == nullptr) {
    std::fprintf(stderr, "live_probe: no JACK server\n");
    return 1;
  }
  Probe p;
  p.rate = jack_get_sample_rate(player);
  p.riff = render::MakeDemoRiff(p.rate).channels[0];
  p.capture.assign(static_cast<size_t>(std::atof(argv[2]) * p.rate) * 2, 0.0f);
  for (int c = 0; c < 2; ++c) {
    const std::string n = std::to_string(c + 1);
    p.out[c] = jack_port_register(player, ("out_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                  JackPortIsOutput, 0);
    p.in[c] = jack_port_register(hearer, ("in_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                 JackPortIsInput, 0);
  }
  p.midi = jack_port_register(player, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  jack_set_process_callback(player, Play, &p);
  jack_set_process_callback(hearer, Hear, &p);
  if (jack_activate(player) != 0 || jack_activate(hearer) != 0) return 1;
  const std::string playing = jack_get_client_name(player);
  const std::string hearing = jack_get_client_name(hearer);
  bool connected =
      jack_connect(player, (playing + ":midi_out").c_str(), (live + ":midi_in").c_str()) == 0;
  for (const char* n : {"1", "2"}) {
    connected =
        connected &&
        jack_connect(player, (playing + ":out_" + n).c_str(), (live + ":in_" + n).c_str()) == 0 &&
        jack_connect(hearer, (live + ":out_" + n).c_str(), (hearing + ":in_" + n).c_str()) == 0;
  }
  if (!connected) {
    std::fprintf(stderr, "live_probe: cannot connect to %s's ports\n", live.c_str());
    return 1;
  }
  p.connected = true;
  // A server that drops a client (too late too often on a loaded machine)
  // stops calling it: the probe then gives up on the rest of the capture.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
  while (!p.done && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  jack_deactivate(hearer);
  jack_deactivate(player);
  jack_client_close(hearer);
  jack_client_close(player);
  const size_t captured = p.captureFrames * 2;
  if (captured < p.capture.size()) {
    std::fprintf(stderr, "live_probe: heard %zu of %zu frames before giving up\n", captured / 2,
                 p.capture.size() / 2);
  }
  std::FILE* file = std::fopen(argv[3], "wb");
  if (file == nullptr || std::fwrite(p.capture.data(), sizeof(float), captured, file) != captured ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "live_probe: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
