#include "tools/Render.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <type_traits>

#include "framework/core/StateBlockCheck.h"
#include "tools/Automation.h"
#include "tools/ChunkFile.h"
#include "tools/DemoSignal.h"
#include "tools/HostPlatform.h"
#include "tools/OutputFile.h"
#include "tools/PluginHost.h"
#include "tools/RenderWithEditor.h"
#include "tools/SignalStats.h"

namespace render {
namespace {

namespace fs = std::filesystem;

constexpr int kProgressWidth = 40;
// Frames read from and written to the files at a time (at least one block).
constexpr int kFileFrames = 8192;

// Exit codes as the usage text gives them.
constexpr int kFailed = 1;
constexpr int kBadCommandLine = 2;

int Fail(const std::string& message, int exitCode = kFailed) {
  std::fprintf(stderr, "corvalent-render: %s\n", message.c_str());
  return exitCode;
}

void Warn(const std::string& message) {
  std::fprintf(stderr, "corvalent-render: warning: %s\n", message.c_str());
}

// How the parameter's display text moves across its range: a switch shows
// two texts, a stepped parameter a few, a continuous one many. The value is
// restored afterwards.
std::string ParameterKind(PluginHost& host, int index) {
  constexpr int kProbes = 101;
  constexpr size_t kMostSteps = 32;
  const float original = host.GetParameter(index);
  std::set<std::string> texts;
  for (int i = 0; i < kProbes; ++i) {
    host.SetParameter(index, static_cast<float>(i) / (kProbes - 1));
    texts.insert(host.ParameterDisplay(index));
  }
  host.SetParameter(index, original);
  if (texts.size() == 2) return "switch";
  if (texts.size() <= kMostSteps) return std::to_string(texts.size()) + " steps";
  return "continuous";
}

void ListPlugin(PluginHost& host) {
  std::printf("%s by %s: %d parameters, %d programs, %d in, %d out\n", host.EffectName().c_str(),
              host.VendorName().c_str(), host.ParameterCount(), host.ProgramCount(),
              host.InputCount(), host.OutputCount());
  std::printf("  %2s  %-12s %-11s %-7s %s\n", "#", "name", "kind", "value", "display");
  for (int i = 0; i < host.ParameterCount(); ++i) {
    const std::string kind = ParameterKind(host, i);
    const std::string label = host.ParameterLabel(i);
    std::printf("  %2d  %-12s %-11s %.4f  %s%s%s\n", i, host.ParameterName(i).c_str(), kind.c_str(),
                static_cast<double>(host.GetParameter(i)), host.ParameterDisplay(i).c_str(),
                label.empty() ? "" : " ", label.c_str());
  }
  for (int i = 0; i < host.ProgramCount(); ++i) {
    std::printf("  program %2d  %s\n", i, host.ProgramName(i).c_str());
  }
}

class ProgressBar {
 public:
  explicit ProgressBar(bool enabled) : enabled_(enabled) {}
  void Show(long long done, long long total) {
    if (!enabled_ || total <= 0) return;
    const int filled = static_cast<int>(std::min(done, total) * kProgressWidth / total);
    if (filled == shown_) return;
    shown_ = filled;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################",
                 kProgressWidth - filled, "", filled * 100 / kProgressWidth);
    std::fflush(stderr);
  }
  void Finish() {
    if (enabled_ && shown_ >= 0) std::fprintf(stderr, "\r%*s\r", kProgressWidth + 8, "");
  }

 private:
  bool enabled_;
  int shown_ = -1;
};

double ToDecibels(double value) {
  return value > 0.0 ? 20.0 * std::log10(value) : -HUGE_VAL;
}

void PrintSummary(long long frames, double sampleRate, const SignalStats& stats, double seconds,
                  const HostActivity& activity, PluginHost& host) {
  const double audioSeconds = static_cast<double>(frames) / sampleRate;
  std::fprintf(stderr,
               "%lld frames, peak %.4f (%.1f dBFS), RMS %.4f (%.1f dBFS), %lld clipped, "
               "%.1fx realtime, %d automation, %d events from plug-in\n",
               frames, stats.Peak(), ToDecibels(stats.Peak()), stats.Rms(), ToDecibels(stats.Rms()),
               stats.Clipped(), seconds > 0.0 ? audioSeconds / seconds : 0.0, activity.automations,
               activity.eventsReceived);
  // What the editor (or the plug-in itself) changed, as a host records automation.
  for (const AutomatedParameter& p : activity.automated) {
    std::fprintf(stderr, "  automation: %s %d change%s, last %.4f\n",
                 host.ParameterName(p.index).c_str(), p.changes, p.changes == 1 ? "" : "s",
                 static_cast<double>(p.value));
  }
}

// Runs body with the frame stride as a constant for mono and stereo files,
// whose copies the compiler can then vectorise.
template <typename Body>
void WithStride(int channels, Body body) {
  if (channels == 2) {
    body(std::integral_constant<int, 2>());
  } else if (channels == 1) {
    body(std::integral_constant<int, 1>());
  } else {
    body(channels);
  }
}

// One channel of interleaved file frames into a plug-in buffer; channels the
// file lacks are silence (a mono source feeds the first input only).
template <typename Sample>
void TakeChannel(const float* frames, int channels, int c, int count, Sample* out) {
  if (c >= channels) {
    std::fill_n(out, count, Sample(0));
    return;
  }
  WithStride(channels, [&](auto stride) {
    const float* from = frames + c;
    for (int i = 0; i < count; ++i) out[i] = static_cast<Sample>(from[i * stride]);
  });
}

template <typename Sample>
void PutChannel(const Sample* in, int count, int channels, int c, float* frames) {
  WithStride(channels, [&](auto stride) {
    float* to = frames + c;
    for (int i = 0; i < count; ++i) to[i * stride] = static_cast<float>(in[i]);
  });
}

// The host's buffers: interleaved file frames on one side, planar plug-in
// channels of one block on the other.
class BlockBuffers {
 public:
  BlockBuffers(int inputs, int outputs, int fileChannels, int fileFrames, int frames)
      : fileIn(Size(fileChannels, fileFrames)),
        fileOut(Size(outputs, fileFrames)),
        fileChannels_(fileChannels),
        in_(Size(inputs, frames)),
        out_(Size(outputs, frames)),
        inDouble_(in_.size()),
        outDouble_(out_.size()),
        inPtr_(static_cast<size_t>(inputs) + 1),
        outPtr_(static_cast<size_t>(outputs) + 1),
        inPtrDouble_(inPtr_.size()),
        outPtrDouble_(outPtr_.size()) {
    const size_t stride = static_cast<size_t>(frames);
    for (size_t c = 0; c + 1 < inPtr_.size(); ++c) {
      inPtr_[c] = in_.data() + c * stride;
      inPtrDouble_[c] = inDouble_.data() + c * stride;
    }
    for (size_t c = 0; c + 1 < outPtr_.size(); ++c) {
      outPtr_[c] = out_.data() + c * stride;
      outPtrDouble_[c] = outDouble_.data() + c * stride;
    }
  }

  // Plays frames [0, n) of fileIn into fileOut block by block, each block in
  // process calls of at most callFrames, with the automation moved before
  // each call: the calls the plug-in would see if the file came a block at a
  // time.
  void Play(PluginHost& host, Automation& automation, ProcessKind kind, long long firstFrame,
            long long n, int block, int callFrames) {
    for (long long at = 0; at < n; at += block) {
      PlayBlock(host, automation, kind, firstFrame, at, std::min<long long>(n, at + block),
                callFrames);
    }
  }

  std::vector<float> fileIn;
  std::vector<float> fileOut;

 private:
  static size_t Size(int channels, int frames) {
    return static_cast<size_t>(channels) * static_cast<size_t>(frames);
  }

  void PlayBlock(PluginHost& host, Automation& automation, ProcessKind kind, long long firstFrame,
                 long long begin, long long end, int callFrames) {
    const bool doublePrecision = kind == ProcessKind::Double;
    const int inputs = static_cast<int>(inPtr_.size()) - 1;
    const int outputs = static_cast<int>(outPtr_.size()) - 1;
    for (long long first = begin; first < end; first += callFrames) {
      const int count = static_cast<int>(std::min<long long>(callFrames, end - first));
      const float* frames = fileIn.data() + first * fileChannels_;
      for (int c = 0; c < inputs; ++c) {
        if (doublePrecision) {
          TakeChannel(frames, fileChannels_, c, count, inPtrDouble_[static_cast<size_t>(c)]);
        } else {
          TakeChannel(frames, fileChannels_, c, count, inPtr_[static_cast<size_t>(c)]);
        }
      }
      // Accumulating plug-ins add to what the buffers hold.
      for (int c = 0; c < outputs; ++c) std::fill_n(outPtr_[static_cast<size_t>(c)], count, 0.0f);
      automation.ApplyBlock(host, firstFrame + first, count);
      host.SetSamplePosition(static_cast<double>(firstFrame + first));
      host.Process(kind, inPtr_.data(), outPtr_.data(), inPtrDouble_.data(), outPtrDouble_.data(),
                   count);
      float* played = fileOut.data() + first * outputs;
      for (int c = 0; c < outputs; ++c) {
        if (doublePrecision) {
          PutChannel(outPtrDouble_[static_cast<size_t>(c)], count, outputs, c, played);
        } else {
          PutChannel(outPtr_[static_cast<size_t>(c)], count, outputs, c, played);
        }
      }
    }
  }

  int fileChannels_;
  std::vector<float> in_, out_;
  std::vector<double> inDouble_, outDouble_;
  // One entry more than channels, null, for plug-ins that walk the list.
  std::vector<float*> inPtr_, outPtr_;
  std::vector<double*> inPtrDouble_, outPtrDouble_;
};

struct Refusal {
  std::string message;  // empty: none
  int exitCode = kFailed;
};

// Sets up the plug-in: program, chunk, settings, automation.
Refusal PreparePlugin(const RenderOptions& options, PluginHost& host, double sampleRate,
                      Automation& automation) {
  std::string error;
  if (!host.CanProcess(options.processKind)) {
    return {"the plug-in does not offer that process call"};
  }
  host.Configure(sampleRate, options.blockSize);
  if (options.program >= 0) {
    if (options.program >= host.ProgramCount()) {
      return {"no program " + std::to_string(options.program) + "; the plug-in has " +
                  std::to_string(host.ProgramCount()) + " (0 to " +
                  std::to_string(host.ProgramCount() - 1) + ")",
              kBadCommandLine};
    }
    host.SelectProgram(options.program);
  }
  if (!options.loadChunkPath.empty()) {
    std::vector<char> chunk;
    if (!ReadChunkFile(options.loadChunkPath, chunk, error)) return {error};
    // This framework's reason when the block is not one of its states; a
    // module of another make may still take it.
    const char* reason = StateBlockProblem(chunk.data(), chunk.size(), host.ParameterCount());
    if (!host.SetChunk(chunk, options.bankChunk)) {
      return {options.loadChunkPath + ": the plug-in refused the state" +
              (reason != nullptr ? std::string(": ") + reason : "")};
    }
  }
  for (const auto& [name, value] : options.settings) {
    const int index = host.FindParameter(name, error);
    if (index < 0) return {error, kBadCommandLine};
    host.SetParameter(index, static_cast<float>(value));
  }
  if (!automation.Prepare(options, host, sampleRate, error)) return {error, kBadCommandLine};
  return {};
}

// True when both paths lead to one file, existing or yet to be made.
bool SamePlace(const std::string& a, const std::string& b) {
  std::error_code error;
  const fs::path first = fs::weakly_canonical(FollowLink(a), error);
  const fs::path second = error ? fs::path() : fs::weakly_canonical(FollowLink(b), error);
  return SameFile(a, b) || (!error && first == second);
}

// Files the render must not overwrite, found before any work is done.
std::string CheckDestinations(const RenderOptions& options) {
  for (const std::string& source :
       {options.inputPath, options.loadChunkPath, options.automationPath}) {
    for (const std::string& destination : {options.outputPath, options.saveChunkPath}) {
      if (!source.empty() && !destination.empty() && SameFile(source, destination)) {
        return "refusing to overwrite " + source + " with " + destination + ": it is an input";
      }
    }
  }
  if (!options.saveChunkPath.empty() && SamePlace(options.outputPath, options.saveChunkPath)) {
    return "refusing to write the audio and the state to one file: " + options.outputPath +
           " and " + options.saveChunkPath;
  }
  for (const std::string& destination : {options.outputPath, options.saveChunkPath}) {
    std::error_code error;
    const fs::file_status status = fs::status(destination, error);
    if (!destination.empty() && fs::exists(status) && !fs::is_regular_file(status)) {
      return "refusing to replace " + destination + ": it is not a regular file";
    }
  }
  return "";
}

// Automation that starts or ends after the last frame is not heard there.
void WarnOfAutomationPastTheEnd(const RenderOptions& options, double endSeconds) {
  char end[32];
  std::snprintf(end, sizeof end, "%.3f s", endSeconds);
  for (const ParameterRamp& ramp : options.ramps) {
    if (ramp.endSeconds > endSeconds) {
      Warn("--ramp " + ramp.parameter + " runs past the end of the render at " + end +
           "; what lies beyond is not heard");
    }
  }
  for (const ControllerRamp& cc : options.controllers) {
    if (cc.endSeconds >= endSeconds) {
      Warn("controller " + std::to_string(cc.controller) + " is scheduled past the end of the " +
           "render at " + end + "; what lies beyond is not heard");
    }
  }
}

// Non-finite input samples become silence, whatever the plug-in would make of
// them; the count of them.
long long SilenceNonFinite(float* samples, long long count) {
  long long replaced = 0;
  for (long long i = 0; i < count; ++i) {
    if (!std::isfinite(samples[i])) {
      samples[i] = 0.0f;
      ++replaced;
    }
  }
  return replaced;
}

}  // namespace

int Render(const RenderOptions& options) {
  std::string error;
  std::unique_ptr<AudioReader> source =
      options.inputPath.empty() ? MakeMemoryReader(MakeDemoRiff(options.raw.sampleRate))
                                : OpenAudioReader(options.inputPath, options.raw, error);
  if (!source) return Fail(error);
  const StreamFormat format = source->Format();
  if (format.sampleRate < kLowestSampleRate || format.sampleRate > kHighestSampleRate) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%g", format.sampleRate);
    return Fail(options.inputPath + ": sample rate " + rate + " Hz is outside 8000 to 384000 Hz");
  }
  if (!options.listOnly) {
    error = CheckDestinations(options);
    if (!error.empty()) return Fail(error);
  }

  const std::string modulePath = options.pluginPath.empty()
                                     ? ExecutableDirectory() + "/" + DefaultModuleFileName()
                                     : options.pluginPath;
  PluginHost host;
  host.SetProductString(options.productString);
  if (!host.Open(modulePath, error)) return Fail(error);
  Automation automation;
  const Refusal refusal = PreparePlugin(options, host, format.sampleRate, automation);
  if (!refusal.message.empty()) return Fail(refusal.message, refusal.exitCode);
  if (options.listOnly) {
    ListPlugin(host);
    return 0;
  }

  const int inputs = std::max(0, host.InputCount());
  const int outputs = std::max(0, host.OutputCount());
  if (outputs == 0) return Fail("the plug-in has no outputs: nothing to write");
  if (format.channels > inputs) {
    Warn("the input has " + std::to_string(format.channels) + " channels and the plug-in " +
         std::to_string(inputs) + " inputs; channels " + std::to_string(inputs + 1) +
         " and up are not heard");
  }
  if (!source->Warning().empty()) Warn(source->Warning());
  const long long tailFrames = std::llround(options.tailSeconds * format.sampleRate);
  const long long expected = format.frames + tailFrames;
  WarnOfAutomationPastTheEnd(options, static_cast<double>(expected) / format.sampleRate);

  // Both files are made before any work, so that a destination that cannot
  // be written shows at once.
  OutputFile output(options.outputPath);
  std::unique_ptr<OutputFile> chunkOutput;
  if (!options.saveChunkPath.empty()) {
    chunkOutput = std::make_unique<OutputFile>(options.saveChunkPath);
  }
  if (!output.Create(error) || (chunkOutput && !chunkOutput->Create(error))) return Fail(error);
  const SampleBits bits = options.bits == SampleBits::FollowInput ? format.bits : options.bits;
  std::unique_ptr<AudioWriter> writer = CreateAudioWriter(
      output.TakeDescriptor(), options.outputPath, format.sampleRate, outputs, bits, error);
  if (!writer) return Fail(error);

  // The user sets the plug-in in its editor first; the render then holds what
  // they set.
  if (options.editor && !RunWithEditor(host, "corvalent-render: " + host.EffectName(), error)) {
    return Fail(error);
  }

  const int block = options.blockSize;
  const int callFrames = automation.CallFrames(block);
  // The file is read and written in whole blocks, at least kFileFrames at a
  // time: fewer library calls per frame.
  const int fileFrames = (std::max(block, kFileFrames) / block) * block;
  BlockBuffers buffers(inputs, outputs, format.channels, fileFrames, block);
  SignalStats stats;
  ProgressBar progress(!options.quiet && StderrIsTerminal());
  // PCM input is finite by construction; only float input is looked at.
  const bool floatInput = format.bits == SampleBits::Float32;
  long long frame = 0;
  long long inputFrames = 0;
  long long nonFiniteInput = 0;
  long long tailLeft = tailFrames;
  bool sourceEnded = false;

  host.SetActive(true);
  const auto started = std::chrono::steady_clock::now();
  for (;;) {
    long long n = 0;
    if (!sourceEnded) {
      n = source->Read(buffers.fileIn.data(), fileFrames, error);
      if (n < 0) return Fail(error);
      sourceEnded = n < fileFrames;
      inputFrames += n;
      if (floatInput)
        nonFiniteInput += SilenceNonFinite(buffers.fileIn.data(), n * format.channels);
    }
    // Past the input's end the tail feeds silence.
    const long long silent = std::min<long long>(fileFrames - n, tailLeft);
    std::fill(buffers.fileIn.begin() + n * format.channels,
              buffers.fileIn.begin() + (n + silent) * format.channels, 0.0f);
    tailLeft -= silent;
    n += silent;
    if (n == 0) break;

    buffers.Play(host, automation, options.processKind, frame, n, block, callFrames);
    stats.Add(buffers.fileOut.data(), n * outputs);
    if (!writer->Write(buffers.fileOut.data(), n, error)) return Fail(error);
    frame += n;
    progress.Show(frame, expected);
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  progress.Finish();
  host.SetActive(false);

  if (stats.NonFinite() > 0) {
    return Fail(std::to_string(stats.NonFinite()) +
                " output samples are not finite (NaN or infinity); nothing written");
  }
  if (nonFiniteInput > 0) {
    Warn(std::to_string(nonFiniteInput) +
         " input samples are not finite (NaN or infinity); they were played as silence");
  }
  if (inputFrames < format.frames) {
    Warn(options.inputPath + " ended after " + std::to_string(inputFrames) + " of the " +
         std::to_string(format.frames) + " frames its header gives (cut short?); the output " +
         "is that much shorter");
  }
  // Both outputs complete under temporary names before either is moved into
  // place, the state first: a state that cannot be placed costs no audio.
  if (!writer->Finish(error)) return Fail(error);
  if (chunkOutput) {
    const std::vector<char> chunk = host.GetChunk(options.bankChunk);
    if (chunk.empty()) return Fail("the plug-in gave no state to save");
    if (!WriteChunkFile(chunkOutput->TakeDescriptor(), chunk, error)) return Fail(error);
    if (!chunkOutput->Commit(error)) return Fail(error);
  }
  if (!output.Commit(error)) return Fail(error);
  if (!options.quiet) {
    PrintSummary(frame, format.sampleRate, stats, elapsed, host.Activity(), host);
  }
  return 0;
}

}  // namespace render
