#include "tools/Render.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>

#include "tools/Automation.h"
#include "tools/DemoSignal.h"
#include "tools/HostPlatform.h"
#include "tools/OutputFile.h"
#include "tools/PluginHost.h"
#include "tools/SignalStats.h"

namespace render {
namespace {

constexpr int kProgressWidth = 40;
// State chunks of any plug-in we know are a few kilobytes.
constexpr long kLargestChunkBytes = 64L << 20;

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

bool WriteChunkFile(const std::string& path, const std::vector<char>& bytes, std::string& error) {
  OutputFile out(path);
  std::FILE* file = std::fopen(out.TemporaryPath().c_str(), "wb");
  bool ok = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (file != nullptr) ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    error = "cannot write " + path;
    return false;
  }
  return out.Commit(error);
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
                  const HostActivity& activity) {
  const double audioSeconds = static_cast<double>(frames) / sampleRate;
  std::fprintf(stderr,
               "%lld frames, peak %.4f (%.1f dBFS), RMS %.4f (%.1f dBFS), %lld clipped, "
               "%.1fx realtime, %d automation, %d events from plug-in\n",
               frames, stats.Peak(), ToDecibels(stats.Peak()), stats.Rms(), ToDecibels(stats.Rms()),
               stats.Clipped(), seconds > 0.0 ? audioSeconds / seconds : 0.0, activity.automations,
               activity.eventsReceived);
}

// The host's block buffers: interleaved file frames, planar plug-in channels.
struct Buffers {
  Buffers(int inputs, int outputs, int fileChannels, int frames)
      : fileIn(static_cast<size_t>(fileChannels) * static_cast<size_t>(frames)),
        fileOut(static_cast<size_t>(outputs) * static_cast<size_t>(frames)),
        in(static_cast<size_t>(inputs), std::vector<float>(static_cast<size_t>(frames))),
        out(static_cast<size_t>(outputs), std::vector<float>(static_cast<size_t>(frames))),
        inDouble(static_cast<size_t>(inputs), std::vector<double>(static_cast<size_t>(frames))),
        outDouble(static_cast<size_t>(outputs), std::vector<double>(static_cast<size_t>(frames))) {}

  std::vector<float> fileIn;
  std::vector<float> fileOut;
  std::vector<std::vector<float>> in, out;
  std::vector<std::vector<double>> inDouble, outDouble;
};

// One channel of interleaved file frames into a plug-in buffer; channels the
// file lacks are silence (a mono source feeds the first input only).
template <typename Sample>
void TakeChannel(const float* frames, int channels, int c, int count, Sample* out) {
  if (c >= channels) {
    std::fill_n(out, count, Sample(0));
    return;
  }
  const float* from = frames + c;
  for (int i = 0; i < count; ++i, from += channels) out[i] = *from;
}

template <typename Sample>
void PutChannel(const Sample* in, int count, int channels, int c, float* frames) {
  float* to = frames + c;
  for (int i = 0; i < count; ++i, to += channels) *to = static_cast<float>(in[i]);
}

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
    return Fail(options.inputPath + ": sample rate " + std::to_string(format.sampleRate) +
                " Hz is outside 8000 to 384000 Hz");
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
  if (format.channels > inputs && !options.quiet) {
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
  const long long tailFrames = std::llround(options.tailSeconds * format.sampleRate);
  Buffers buffers(inputs, outputs, format.channels, block);
  std::vector<float*> inPtr(static_cast<size_t>(inputs) + 1),
      outPtr(static_cast<size_t>(outputs) + 1);
  std::vector<double*> inPtrD(inPtr.size()), outPtrD(outPtr.size());
  for (size_t c = 0; c < buffers.in.size(); ++c) {
    inPtr[c] = buffers.in[c].data();
    inPtrD[c] = buffers.inDouble[c].data();
  }
  for (size_t c = 0; c < buffers.out.size(); ++c) {
    outPtr[c] = buffers.out[c].data();
    outPtrD[c] = buffers.outDouble[c].data();
  }
  const bool doublePrecision = options.processKind == ProcessKind::Double;
  SignalStats stats;
  ProgressBar progress(!options.quiet && StderrIsTerminal());
  const long long expected = format.frames + tailFrames;
  long long frame = 0;
  long long tailLeft = tailFrames;
  bool sourceEnded = false;

  host.SetActive(true);
  const auto started = std::chrono::steady_clock::now();
  for (;;) {
    long long n = 0;
    if (!sourceEnded) {
      n = source->Read(buffers.fileIn.data(), block, error);
      if (n < 0) return Fail(error);
      sourceEnded = n < block;
    }
    // Past the input's end the tail feeds silence.
    const long long silent = std::min<long long>(block - n, tailLeft);
    std::fill(buffers.fileIn.begin() + n * format.channels,
              buffers.fileIn.begin() + (n + silent) * format.channels, 0.0f);
    tailLeft -= silent;
    n += silent;
    if (n == 0) break;

    for (long long first = 0; first < n; first += callFrames) {
      const int count = static_cast<int>(std::min<long long>(callFrames, n - first));
      const float* fileIn = buffers.fileIn.data() + first * format.channels;
      float* fileOut = buffers.fileOut.data() + first * outputs;
      for (int c = 0; c < inputs; ++c) {
        if (doublePrecision) {
          TakeChannel(fileIn, format.channels, c, count, inPtrD[static_cast<size_t>(c)]);
        } else {
          TakeChannel(fileIn, format.channels, c, count, inPtr[static_cast<size_t>(c)]);
        }
      }
      // Accumulating plug-ins add to what the buffers hold.
      for (int c = 0; c < outputs; ++c) {
        std::fill_n(outPtr[static_cast<size_t>(c)], count, 0.0f);
      }
      automation.ApplyBlock(host, frame + first, count);
      host.SetSamplePosition(static_cast<double>(frame + first));
      host.Process(options.processKind, inPtr.data(), outPtr.data(), inPtrD.data(), outPtrD.data(),
                   count);
      for (int c = 0; c < outputs; ++c) {
        if (doublePrecision) {
          PutChannel(outPtrD[static_cast<size_t>(c)], count, outputs, c, fileOut);
        } else {
          PutChannel(outPtr[static_cast<size_t>(c)], count, outputs, c, fileOut);
        }
      }
    }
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
  if (!writer->Finish(error) || !output.Commit(error)) return Fail(error);
  if (!options.saveChunkPath.empty()) {
    const std::vector<char> chunk = host.GetChunk(options.bankChunk);
    if (chunk.empty()) return Fail("the plug-in gave no state to save");
    if (!WriteChunkFile(options.saveChunkPath, chunk, error)) return Fail(error);
  }
  if (!options.quiet) PrintSummary(frame, format.sampleRate, stats, elapsed, host.Activity());
  return 0;
}

}  // namespace render
