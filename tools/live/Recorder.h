#pragma once
// corvalent-live --record: the input, the output and every parameter step and
// control change with its frame, written by a thread of its own from rings the
// audio thread fills without waiting.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/AudioStream.h"
#include "tools/AutomationFile.h"
#include "tools/OutputFile.h"
#include "tools/live/SpscRing.h"

namespace live {

class Recorder {
 public:
  // Files in dir: input.wav and output.wav (32-bit float, two channels each)
  // and automation.txt, each written under a temporary name until Finish.
  Recorder(std::string dir, double sampleRate, int maxFrames);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  bool Open(std::string& error);
  void Start();

  // The audio thread's side: never waits, never allocates. What does not fit
  // is lost, and Finish reports it.
  void AddBlock(const float* const* inputs, const float* const* outputs, int frames);
  void AddStep(const render::AutomationStep& step);
  // Frames played that the recording cannot hold (the plug-in skipped them):
  // the take no longer replays, and Finish says so.
  void Interrupt() { lost_ = true; }

  // Stops the thread once the audio thread has stopped, writes what is left
  // and moves the files into place; false with error when anything was lost
  // or could not be written.
  bool Finish(std::string& error);

  const std::string& Directory() const { return dir_; }

 private:
  static constexpr int kChannels = 2;
  static constexpr int kRingSamples = 4;  // input and output channels of a frame

  void Drain();
  bool DrainOnce(std::string& error);

  std::string dir_;
  double sampleRate_;
  SpscRing<float> audio_;
  SpscRing<render::AutomationStep> steps_;
  std::vector<float> interleaved_;  // the audio thread's block, as it enters the ring
  std::atomic<bool> lost_{false};
  std::atomic<bool> running_{false};
  std::thread thread_;
  std::string writeError_;  // the thread's, read after it has ended

  std::unique_ptr<render::OutputFile> inputFile_, outputFile_, stepsFile_;
  std::unique_ptr<render::AudioWriter> inputWriter_, outputWriter_;
  std::FILE* stepsStream_ = nullptr;
  std::vector<float> drained_, inputFrames_, outputFrames_;
};

// dir/replay.sh: the render host's command line that replays the recording;
// an argument starting with $dir names a file of the recording.
bool WriteReplayScript(const std::string& dir, const std::vector<std::string>& arguments,
                       std::string& error);

}  // namespace live
