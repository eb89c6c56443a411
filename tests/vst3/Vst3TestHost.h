#pragma once
// A host for tests: it loads the built VST 3 bundle through its module
// entry, makes the processor and its controller, and drives them in the
// order hosts follow, with host objects of its own (streams, parameter
// queues, a component handler).

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/vst3/Vst3Abi.h"
#include "tests/vst3/Vst3HostObjects.h"

namespace vst3test {

constexpr double kSampleRate = 48000.0;

// Two channels of audio, frame by frame.
struct Stereo {
  std::vector<float> left;
  std::vector<float> right;
  size_t Frames() const { return left.size(); }
};

// The signal through processBlock(in, out, frames) in blocks of blockFrames
// (the last one shorter), on copies of the input.
Stereo ProcessInBlocks(const Stereo& input, int blockFrames,
                       const std::function<void(float**, float**, int)>& processBlock);

// The bundle's module, loaded once per test program through the platform's
// entry (InitDll on Windows, ModuleEntry elsewhere): its factory, or null.
vst3::IPluginFactory3* Factory();
const char* ModulePath();

// A processor and its controller, initialised, connected, synchronised and
// (with start) set up at the test rate, active and processing.
class Vst3Instance {
 public:
  explicit Vst3Instance(bool start = true, double sampleRate = kSampleRate, int maxBlock = 1024);
  ~Vst3Instance();
  Vst3Instance(const Vst3Instance&) = delete;
  Vst3Instance& operator=(const Vst3Instance&) = delete;

  bool Valid() const {
    return component != nullptr && processor != nullptr && controller != nullptr;
  }
  void Start(double sampleRate, int maxBlock);
  void Stop();

  // Runs the signal through in blocks of blockFrames; the changes go with
  // the first block, then are cleared.
  Stereo Process(const Stereo& input, int blockFrames);
  // One call with the given data's sample count and buffers.
  vst3::tresult ProcessBlock(float** in, float** out, int frames);

  std::vector<uint8_t> GetState();
  bool SetState(const std::vector<uint8_t>& bytes);
  // The controller's host values of the plug-in's seven parameters.
  std::vector<double> ControllerValues();

  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  vst3::IEditController* controller = nullptr;
  ParamChanges changes;
  ParamChanges outputChanges;
  ComponentHandler handler;
  int channels = 2;
  int symbolicSampleSize = vst3::kSample32;

 private:
  bool started_ = false;
};

// The render host's plucked riff at the test rate, its first frames (at most
// the riff's six and a half seconds): the riff on the left, on the right the
// riff inverted and half as loud, so that a swapped or dropped channel shows.
Stereo TestSignal(size_t frames);

}  // namespace vst3test
