// The CLAP plug-in's input from hosts: the first byte picks a state load
// (the rest is the state, read through a stream that moves a few bytes per
// call) or a block of input events (the rest cut into 40-byte events whose
// headers say what they like), then one block is processed. Traps when an
// output or a parameter value leaves its range, which no input may cause.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/clap/ClapPlugin.h"
#include "framework/core/PluginFactory.h"

namespace {

constexpr int kFrames = 64;
constexpr size_t kEventBytes = 40;
// Far above the loudest any setting makes of this signal, far below what a
// filter gone unstable gives.
constexpr float kLoudest = 1000.0f;

struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t step;
};

clap::Host QuietHost() {
  clap::Host host{};
  host.version = clap::kVersion;
  host.name = "fuzz";
  host.versionText = "1";
  return host;
}

class FuzzClapInstance {
 public:
  FuzzClapInstance()
      : host_(QuietHost()),
        binding_(&host_, nullptr, 2, CreatePlugin(), nullptr),
        plugin_(binding_.Record()) {
    if (!plugin_->init(plugin_) || !plugin_->activate(plugin_, 48000.0, 1, kFrames) ||
        !plugin_->startProcessing(plugin_)) {
      __builtin_trap();
    }
    params_ = static_cast<const clap::PluginParams*>(plugin_->getExtension(plugin_, "clap.params"));
    state_ = static_cast<const clap::PluginState*>(plugin_->getExtension(plugin_, "clap.state"));
  }

  void Load(const uint8_t* data, size_t size, size_t step) {
    Bytes bytes{data, size, step};
    clap::IStream stream{&bytes, [](const clap::IStream* s, void* buffer, uint64_t want) {
                           auto& b = *static_cast<Bytes*>(s->ctx);
                           size_t n = want < b.step ? static_cast<size_t>(want) : b.step;
                           if (n > b.size) n = b.size;
                           std::memcpy(buffer, b.data, n);
                           b.data += n;
                           b.size -= n;
                           return static_cast<int64_t>(n);
                         }};
    state_->load(plugin_, &stream);
  }

  void ProcessAndCheck(const std::vector<std::vector<uint64_t>>& events) {
    struct List {
      const std::vector<std::vector<uint64_t>>* events;
    } list{&events};
    clap::InputEvents in{&list,
                         [](const clap::InputEvents* l) {
                           return static_cast<uint32_t>(static_cast<List*>(l->ctx)->events->size());
                         },
                         [](const clap::InputEvents* l, uint32_t i) {
                           return reinterpret_cast<const clap::EventHeader*>(
                               (*static_cast<List*>(l->ctx)->events)[i].data());
                         }};
    clap::OutputEvents out{
        nullptr, [](const clap::OutputEvents*, const clap::EventHeader*) { return true; }};
    float left[kFrames], right[kFrames], outLeft[kFrames] = {}, outRight[kFrames] = {};
    for (int i = 0; i < kFrames; ++i) {
      left[i] = right[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    }
    float* ins[2] = {left, right};
    float* outs[2] = {outLeft, outRight};
    clap::AudioBuffer input{ins, nullptr, 2, 0, 0};
    clap::AudioBuffer output{outs, nullptr, 2, 0, 0};
    const clap::Process process{-1, kFrames, nullptr, &input, &output, 1, 1, &in, &out};
    if (plugin_->process(plugin_, &process) != clap::kProcessContinue) __builtin_trap();
    for (int i = 0; i < kFrames; ++i) {
      if (!(std::fabs(outLeft[i]) <= kLoudest) || !(std::fabs(outRight[i]) <= kLoudest)) {
        __builtin_trap();
      }
    }
    for (uint32_t i = 0; i < params_->count(plugin_); ++i) {
      clap::ParamInfo info{};
      double value = 0.0;
      if (!params_->getInfo(plugin_, i, &info) || !params_->getValue(plugin_, i, &value) ||
          !(value >= info.minValue && value <= info.maxValue)) {
        __builtin_trap();
      }
    }
  }

 private:
  clap::Host host_;
  ClapPlugin binding_;
  const clap::Plugin* plugin_;
  const clap::PluginParams* params_ = nullptr;
  const clap::PluginState* state_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One instance for the whole run: creating one costs more than the input.
  static FuzzClapInstance plug;
  if (size == 0) return 0;
  std::vector<std::vector<uint64_t>> events;
  if (data[0] % 2 == 0) {
    plug.Load(data + 1, size - 1, 1 + data[0] / 2 % 64);
  } else {
    for (size_t at = 1; at + kEventBytes <= size; at += kEventBytes) {
      // Room for the largest event read, whatever the header claims.
      std::vector<uint64_t> event(8, 0);
      std::memcpy(event.data(), data + at, kEventBytes);
      events.push_back(std::move(event));
    }
  }
  plug.ProcessAndCheck(events);
  return 0;
}
