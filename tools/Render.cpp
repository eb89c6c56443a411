#include "tools/Render.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <type_traits>

#include "tools/Automation.h"
#include "tools/DemoSignal.h"
#include "tools/HostPlatform.h"
#include "tools/OutputFile.h"
#include "tools/PluginHost.h"
#include "tools/RenderWithEditor.h"
#include "tools/SignalStats.h"

namespace render {
namespace {

constexpr int kProgressWidth = 40;
// State chunks of any plug-in we know are a few kilobytes.
constexpr long kLargestChunkBytes = 64L << 20;
// Frames read from and written to the files at a time (at least one block).
constexpr int kFileFrames = 8192;

int Fail(const std::string& message) {
  std::fprintf(stderr, "corvalent-render: %s\n", message.c_str());
  return 1;
}

bool ReadChunkFile(const std::string& path, std::vector<char>& bytes, std::string& error) {
  if (!IsRegularFile(path)) {
    error = path + ": no such file (or not a regular file)";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open " + path;
    return false;
  }
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = ok && size > 0 && size <= kLargestChunkBytes && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  if (!ok) error = path + ": not a state chunk (empty, unreadable or over 64 MB)";
  return ok;
}

// Writes the chunk under the output's temporary name; the caller commits it.
bool WriteChunkFile(const OutputFile& out, const std::vector<char>& bytes, std::string& error) {
  std::FILE* file = std::fopen(out.TemporaryPath().c_str(), "wb");
  bool ok = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (file != nullptr) ok = std::fclose(file) == 0 && ok;
  if (!ok) error = "cannot write the state chunk: " + out.TemporaryPath();
  return ok;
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
    for (int i = 0; i < count; ++i) out[i] = from[i * stride];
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

// Sets up the plug-in: program, chunk, settings, automation. Empty on success.
std::string PreparePlugin(const RenderOptions& options, PluginHost& host, double sampleRate,
                          Automation& automation) {
  std::string error;
  if (!host.CanProcess(options.processKind)) return "the plug-in does not offer that process call";
  host.Configure(sampleRate, options.blockSize);
  if (options.program >= 0) {
    if (options.program >= host.ProgramCount()) {
      return "no program " + std::to_string(options.program) + "; the plug-in has " +
             std::to_string(host.ProgramCount());
    }
    host.SelectProgram(options.program);
  }
  if (!options.loadChunkPath.empty()) {
    std::vector<char> chunk;
    if (!ReadChunkFile(options.loadChunkPath, chunk, error)) return error;
    if (!host.SetChunk(chunk, options.bankChunk)) {
      return "the plug-in refused the state in " + options.loadChunkPath;
    }
  }
  for (const auto& [name, value] : options.settings) {
    const int index = host.FindParameter(name, error);
    if (index < 0) return error;
    host.SetParameter(index, static_cast<float>(value));
  }
  if (!automation.Prepare(options, host, sampleRate, error)) return error;
  return "";
}

// Files the render must not overwrite.
std::string CheckDestinations(const RenderOptions& options) {
  std::string error;
  if (!KnownOutputFormat(options.outputPath, error)) return error;
  for (const std::string& source : {options.inputPath, options.loadChunkPath}) {
    for (const std::string& destination : {options.outputPath, options.saveChunkPath}) {
      if (!source.empty() && !destination.empty() && SameFile(source, destination)) {
        return "refusing to overwrite " + source + " with " + destination + ": it is an input";
      }
    }
  }
  return "";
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
  error = PreparePlugin(options, host, format.sampleRate, automation);
  if (!error.empty()) return Fail(error);
  if (options.listOnly) {
    ListPlugin(host);
    return 0;
  }

  const int inputs = std::max(0, host.InputCount());
  const int outputs = std::max(0, host.OutputCount());
  if (outputs == 0) return Fail("the plug-in has no outputs: nothing to write");
  if (format.channels > inputs) {
    std::fprintf(stderr,
                 "corvalent-render: warning: the input has %d channels and the plug-in %d "
                 "inputs; channels %d and up are not heard\n",
                 format.channels, inputs, inputs + 1);
  }

  const SampleBits bits = options.bits == SampleBits::FollowInput ? format.bits : options.bits;
  OutputFile output(options.outputPath);
  std::unique_ptr<AudioWriter> writer = CreateAudioWriter(
      output.TemporaryPath(), options.outputPath, format.sampleRate, outputs, bits, error);
  if (!writer) return Fail(error);

  const int block = options.blockSize;
  const int callFrames = automation.CallFrames(block);
  // The file is read and written in whole blocks, at least kFileFrames at a
  // time: fewer library calls per frame.
  const int fileFrames = (std::max(block, kFileFrames) / block) * block;
  const long long tailFrames = std::llround(options.tailSeconds * format.sampleRate);
  BlockBuffers buffers(inputs, outputs, format.channels, fileFrames, block);
  SignalStats stats;
  ProgressBar progress(!options.quiet && !options.editor && StderrIsTerminal());
  const long long expected = format.frames + tailFrames;
  long long frame = 0;
  long long tailLeft = tailFrames;
  bool sourceEnded = false;

  host.SetActive(true);
  double elapsed = 0.0;
  std::string playError;
  // Returns false with playError set when reading or writing failed.
  const auto play = [&] {
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
      long long n = 0;
      if (!sourceEnded) {
        n = source->Read(buffers.fileIn.data(), fileFrames, playError);
        if (n < 0) return false;
        sourceEnded = n < fileFrames;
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
      if (!writer->Write(buffers.fileOut.data(), n, playError)) return false;
      frame += n;
      progress.Show(frame, expected);
    }
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
  };
  bool played = false;
  if (!options.editor) {
    played = play();
  } else if (!RunWithEditor(
                 host, "corvalent-render: " + host.EffectName(), [&] { played = play(); }, error)) {
    return Fail(error);
  }
  if (!played) return Fail(playError);
  progress.Finish();
  host.SetActive(false);

  if (stats.NonFinite() > 0) {
    return Fail(std::to_string(stats.NonFinite()) +
                " output samples are not finite (NaN or infinity); nothing written");
  }
  // Both outputs complete under temporary names before either is moved into
  // place.
  if (!writer->Finish(error)) return Fail(error);
  std::unique_ptr<OutputFile> chunkOutput;
  if (!options.saveChunkPath.empty()) {
    const std::vector<char> chunk = host.GetChunk(options.bankChunk);
    if (chunk.empty()) return Fail("the plug-in gave no state to save");
    chunkOutput = std::make_unique<OutputFile>(options.saveChunkPath);
    if (!WriteChunkFile(*chunkOutput, chunk, error)) return Fail(error);
  }
  if (!output.Commit(error) || (chunkOutput && !chunkOutput->Commit(error))) return Fail(error);
  if (!options.quiet) {
    PrintSummary(frame, format.sampleRate, stats, elapsed, host.Activity(), host);
  }
  return 0;
}

}  // namespace render
