// The VST 3 processor and controller fed what a host hands them: the first
// byte picks a state stream (the rest is the stream) or a block of parameter
// changes (the rest, eleven bytes a point: which parameter, the sample offset,
// the value as raw double bits, NaN and infinities included). A refused state
// leaves both halves as they were; no input may make the output anything but
// finite and bounded.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/core/PluginFactory.h"
#include "framework/vst3/Vst3Controller.h"
#include "framework/vst3/Vst3Processor.h"
#include "tests/vst3/Vst3HostObjects.h"

namespace {

constexpr int kFrames = 256;
// The parameters and the hidden controller parameters a host may send, and
// a few ids that name nothing.
constexpr vst3::ParamID kIds[] = {0,    1,        2,    3,          4,    5,
                                  6,    1024 + 4, 1030, 1031,       1032, 1033,
                                  1036, 1037,     7,    1024 + 127, 1024, 0x7FFFFFFF};

struct Plugin {
  Plugin() {
    processor = new Vst3Processor(CreatePlugin(), Vst3PluginDescription());
    controller = new Vst3Controller(CreatePluginModel(), Vst3PluginDescription(), nullptr);
    vst3::ProcessSetup setup{0, vst3::kSample32, kFrames, 48000.0};
    processor->setupProcessing(&setup);
    processor->setActive(1);
  }
  std::vector<uint8_t> State() {
    vst3test::MemoryStream stream;
    if (processor->getState(&stream) != vst3::kResultOk) __builtin_trap();
    return stream.bytes;
  }
  std::vector<double> ControllerValues() {
    std::vector<double> values;
    for (vst3::ParamID id = 0; id < 7; ++id) values.push_back(controller->getParamNormalized(id));
    return values;
  }
  Vst3Processor* processor;
  Vst3Controller* controller;
};

void Process(Plugin& plug, vst3test::ParamChanges& changes) {
  static float in[2][kFrames];
  static float out[2][kFrames];
  for (int i = 0; i < kFrames; ++i) {
    in[0][i] = in[1][i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
  }
  float* ins[2] = {in[0], in[1]};
  float* outs[2] = {out[0], out[1]};
  vst3::AudioBusBuffers inBus{};
  inBus.numChannels = 2;
  inBus.channelBuffers32 = ins;
  vst3::AudioBusBuffers outBus{};
  outBus.numChannels = 2;
  outBus.channelBuffers32 = outs;
  vst3test::ParamChanges output;
  vst3::ProcessData data{};
  data.numSamples = kFrames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = &changes;
  data.outputParameterChanges = &output;
  if (plug.processor->process(&data) != vst3::kResultOk) __builtin_trap();
  for (const float* channel : outs) {
    for (int i = 0; i < kFrames; ++i) {
      if (!std::isfinite(channel[i]) || std::fabs(channel[i]) > 1000.0f) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // One instance for the whole run: creating one costs more than the request.
  static Plugin plug;
  if ((data[0] & 1) != 0) {
    const std::vector<uint8_t> before = plug.State();
    const std::vector<double> values = plug.ControllerValues();
    vst3test::MemoryStream forProcessor(std::vector<uint8_t>(data + 1, data + size));
    vst3test::MemoryStream forController(std::vector<uint8_t>(data + 1, data + size));
    const bool taken = plug.processor->setState(&forProcessor) == vst3::kResultOk;
    const bool controllerTook =
        plug.controller->setComponentState(&forController) == vst3::kResultOk;
    if (taken != controllerTook) __builtin_trap();
    if (!taken && (plug.State() != before || plug.ControllerValues() != values)) __builtin_trap();
  } else {
    vst3test::ParamChanges changes;
    constexpr size_t kPoint = 11;
    for (size_t at = 1; at + kPoint <= size; at += kPoint) {
      const vst3::ParamID id = kIds[data[at] % std::size(kIds)];
      int16_t offset = 0;
      std::memcpy(&offset, data + at + 1, sizeof offset);
      double value = 0.0;
      std::memcpy(&value, data + at + 3, sizeof value);
      changes.Add(id, offset, value);
      plug.controller->setParamNormalized(id, value);
    }
    Process(plug, changes);
  }
  return 0;
}
