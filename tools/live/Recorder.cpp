/*
 * Records a live take through two single-producer rings that the audio thread fills without
 * blocking. Each period's two input and two output channels are interleaved into four-sample
 * frames, and a push that does not fit only sets lost_. After Open creates the three files and
 * Start launches the thread, Drain empties both rings every 20 ms, splitting frames back into the
 * input and output writers and writing steps as text. Finish stops the thread, drains what remains
 * and commits the files only when nothing was lost or failed; WriteReplayScript writes the script
 * that replays the take.
 */
#include "tools/live/Recorder.h"

#include <chrono>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace live {
namespace {

// Two seconds at 96 kHz: room for the writing thread to fall behind a while.
constexpr size_t kRingFrames = 192000;
constexpr size_t kRingSteps = 8192;
constexpr auto kDrainPeriod = std::chrono::milliseconds(20);

}  // namespace

// Every buffer is sized here so neither AddBlock nor DrainOnce allocates: interleaved_ holds one
// period of maxFrames four-sample frames, drained_ the ring's requested size, and each split
// buffer two channels of that many frames.
Recorder::Recorder(std::string dir, double sampleRate, int maxFrames)
    : dir_(std::move(dir)),
      sampleRate_(sampleRate),
      audio_(kRingFrames * kRingSamples),
      steps_(kRingSteps),
      interleaved_(static_cast<size_t>(maxFrames) * kRingSamples),
      drained_(kRingFrames * kRingSamples),
      inputFrames_(kRingFrames * kChannels),
      outputFrames_(kRingFrames * kChannels) {}

// Joins the drain thread before closing the stream it writes; only Finish commits the files.
Recorder::~Recorder() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
  if (stepsStream_ != nullptr) std::fclose(stepsStream_);
}

// Must succeed before Start, because the thread writes through the writers and stepsStream_
// created here.
bool Recorder::Open(std::string& error) {
  std::error_code code;
  std::filesystem::create_directories(dir_, code);
  if (code) {
    error = "cannot create " + dir_ + ": " + code.message();
    return false;
  }
  inputFile_ = std::make_unique<render::OutputFile>(dir_ + "/input.wav");
  outputFile_ = std::make_unique<render::OutputFile>(dir_ + "/output.wav");
  stepsFile_ = std::make_unique<render::OutputFile>(dir_ + "/automation.txt");
  // The first file that cannot be created sets error, and the files after it are not attempted.
  if (!inputFile_->Create(error) || !outputFile_->Create(error) || !stepsFile_->Create(error)) {
    return false;
  }
  inputWriter_ = render::CreateAudioWriter(inputFile_->TakeDescriptor(), "input.wav", sampleRate_,
                                           kChannels, render::SampleBits::Float32, error);
  if (!inputWriter_) return false;
  outputWriter_ =
      render::CreateAudioWriter(outputFile_->TakeDescriptor(), "output.wav", sampleRate_, kChannels,
                                render::SampleBits::Float32, error);
  if (!outputWriter_) return false;
  stepsStream_ = fdopen(stepsFile_->TakeDescriptor(), "w");
  if (stepsStream_ == nullptr) {
    error = "cannot write " + dir_ + "/automation.txt";
    return false;
  }
  std::fputs(
      "# frame, then a parameter's index and normalised value, or cc, controller, value and "
      "channel\n",
      stepsStream_);
  return true;
}

void Recorder::Start() {
  running_ = true;
  thread_ = std::thread([this] { Drain(); });
}

// Called once a period by the audio thread; frames must not exceed the constructor's maxFrames,
// the size of interleaved_. At 64 frames it pushes 256 floats as one unit, so a period lands whole
// or not at all.
void Recorder::AddBlock(const float* const* inputs, const float* const* outputs, int frames) {
  float* frame = interleaved_.data();
  for (int i = 0; i < frames; ++i) {
    *frame++ = inputs[0][i];
    *frame++ = inputs[1][i];
    *frame++ = outputs[0][i];
    *frame++ = outputs[1][i];
  }
  // A full ring drops the whole period and marks the take lost rather than waiting for the writer.
  if (!audio_.Push(interleaved_.data(), static_cast<size_t>(frames) * kRingSamples)) lost_ = true;
}

void Recorder::AddStep(const render::AutomationStep& step) {
  if (!steps_.Push(step)) lost_ = true;
}

// Stops at the first write error and leaves it in writeError_ for Finish; later pushes then fill
// the rings and mark the take lost.
void Recorder::Drain() {
  while (running_) {
    if (!DrainOnce(writeError_)) return;
    std::this_thread::sleep_for(kDrainPeriod);
  }
}

bool Recorder::DrainOnce(std::string& error) {
  render::AutomationStep step;
  while (steps_.Pop(step)) render::WriteAutomationStep(stepsStream_, step);
  // Each push adds whole four-sample frames and drained_.size() is a multiple of four, so samples
  // always divides evenly into frames.
  const size_t samples = audio_.Pop(drained_.data(), drained_.size());
  const size_t frames = samples / kRingSamples;
  for (size_t i = 0; i < frames; ++i) {
    const float* frame = drained_.data() + i * kRingSamples;
    inputFrames_[i * 2] = frame[0];
    inputFrames_[i * 2 + 1] = frame[1];
    outputFrames_[i * 2] = frame[2];
    outputFrames_[i * 2 + 1] = frame[3];
  }
  const auto count = static_cast<long long>(frames);
  return inputWriter_->Write(inputFrames_.data(), count, error) &&
         outputWriter_->Write(outputFrames_.data(), count, error);
}

// Must run after the audio thread has stopped adding, so the last DrainOnce here sees everything
// pushed. A write error from the thread is reported in place of a final drain.
bool Recorder::Finish(std::string& error) {
  running_ = false;
  if (thread_.joinable()) thread_.join();
  if (!writeError_.empty() || !DrainOnce(error)) {
    if (error.empty()) error = writeError_;
    return false;
  }
  // A take with a lost period is refused even though everything that reached the rings was
  // written, because it would no longer replay exactly.
  if (lost_) {
    error =
        "the recording lost periods (the writer fell behind, or the server's period "
        "grew); " +
        dir_ + " is incomplete";
    return false;
  }
  // fclose's result is the last place a buffered write to automation.txt can show a failure.
  const bool closed = std::fclose(stepsStream_) == 0;
  stepsStream_ = nullptr;
  if (!closed) {
    error = "cannot write " + dir_ + "/automation.txt";
    return false;
  }
  // Both writers finish before any file is committed, so a failing writer leaves all three
  // uncommitted.
  return inputWriter_->Finish(error) && outputWriter_->Finish(error) && inputFile_->Commit(error) &&
         outputFile_->Commit(error) && stepsFile_->Commit(error);
}

bool WriteReplayScript(const std::string& dir, const std::vector<std::string>& arguments,
                       std::string& error) {
  render::OutputFile script(dir + "/replay.sh");
  if (!script.Create(error)) return false;
  const int descriptor = script.TakeDescriptor();
  // Executable before it is moved into place.
  fchmod(descriptor, 0755);
  std::FILE* file = fdopen(descriptor, "w");
  if (file == nullptr) {
    close(descriptor);
    error = "cannot write " + dir + "/replay.sh";
    return false;
  }
  std::fputs(
      "#!/bin/sh\n"
      "# Plays input.wav and automation.txt through the render host as the live host played\n"
      "# them: add --out FILE.wav; its samples equal output.wav's.\n"
      "dir=$(dirname \"$0\")\n"
      "exec",
      file);
  for (const std::string& argument : arguments) {
    // $dir stays outside the quotes, for the shell to expand.
    std::string quoted;
    // Each ' becomes '\'' (close the quote, an escaped quote, reopen), so it's becomes 'it'\''s'.
    for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    if (quoted.rfind("$dir", 0) == 0) {
      std::fprintf(file, " \"$dir\"'%s'", quoted.substr(4).c_str());
    } else {
      std::fprintf(file, " '%s'", quoted.c_str());
    }
  }
  // Arguments given to the script, such as --out F.wav, are appended after the recorded ones.
  std::fputs(" \"$@\"\n", file);
  if (std::fclose(file) != 0) {
    error = "cannot write " + dir + "/replay.sh";
    return false;
  }
  return script.Commit(error);
}

}  // namespace live
