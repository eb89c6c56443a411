/*
 * Routes host audio buffers to a processor that works only in double precision through per-channel
 * pointer tables. Parsing the "in-out" configuration string fixes the channel counts and the
 * tables once, and SetBlockSize sizes each channel's double scratch. Each host call then attaches
 * buffers: single-precision inputs are converted into scratch, double inputs are used in place,
 * and single-precision outputs are rendered into scratch and converted back afterwards.
 * ProcessFloatBlock and ProcessDoubleBlock cut a host call into pieces no longer than the smallest
 * scratch. Disconnected channels always point at their own scratch.
 */
#include "framework/core/IChannelRouting.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdio>
#include <cstring>

#include "framework/core/IProcessorBase.h"
#include "framework/core/SampleConversion.h"
#include "framework/core/Trace.h"

namespace {

double* ScratchData(const GrowBuf& scratch) {
  return static_cast<double*>(scratch.Data());
}

// Channels first .. first+count-1 that exist, as a half-open range.
void ClipRange(int first, int count, int nChannels, int* begin, int* end) {
  // first + count is computed in long long so it cannot overflow. Example: first 2, count -1,
  // three channels gives from 2 and to 1, so begin = end = 2, an empty range.
  const long long from = std::max(first, 0);
  const long long to = std::min<long long>(static_cast<long long>(first) + count, nChannels);
  *begin = static_cast<int>(from);
  *end = static_cast<int>(std::max(from, to));
}

// Walks the connected channels among first .. first+count-1; each takes the
// next host buffer in order (null when the host gave no table or entry).
template <typename Channels, typename Sample, typename Take>
void ForEachConnected(const Channels& channels, int first, int count, Sample** hostBuffers,
                      Take take) {
  int begin = 0;
  int end = 0;
  ClipRange(first, count, channels.Count(), &begin, &end);
  // next advances only on connected channels, so host buffer k goes to the k-th connected channel
  // in the range, not to channel k.
  int next = 0;
  for (int i = begin; i < end; ++i) {
    auto* channel = channels.At(i);
    if (!channel->connected) continue;
    take(*channel, hostBuffers ? hostBuffers[next] : nullptr);
    ++next;
  }
}

void Zero(double* samples, int nFrames) {
  if (samples && nFrames > 0)
    std::memset(samples, 0, sizeof(double) * static_cast<size_t>(nFrames));
}

}  // namespace

IChannelRouting::IChannelRouting(const char* channelIOStr) {
  ParseChannelConfigs(channelIOStr);
}

void IChannelRouting::ParseChannelConfigs(const char* channelIOStr) {
  int maxIn = 0;
  int maxOut = 0;
  // Entries are separated by single spaces. Example: "1-1 2-2" gives configurations 1/1 and 2/2
  // and two inputs and two outputs. A null string makes no configurations and no channels.
  for (const char* entry = channelIOStr; entry;) {
    int nIn = 0;
    int nOut = 0;
    const bool parsed = std::sscanf(entry, "%d-%d", &nIn, &nOut) == 2;
    assert(parsed && "sscanf(channelIOStr, \"%d-%d\", &nIn, &nOut) == 2");
    // A malformed entry is the effect's mistake; release builds skip it rather
    // than invent a configuration.
    if (parsed) {
      channelConfigs_.Add(new ChannelConfig{nIn, nOut});
      maxIn = std::max(maxIn, nIn);
      maxOut = std::max(maxOut, nOut);
    }
    entry = std::strchr(entry, ' ');
    if (entry) ++entry;
  }

  // Sized once: the channels keep pointers into these tables.
  inputTable_.assign(static_cast<size_t>(maxIn), nullptr);
  outputTable_.assign(static_cast<size_t>(maxOut), nullptr);
  // The cursor arrays hold one entry per input followed by one per output, matching how
  // ProcessInPieces splits them.
  floatCursor_.assign(static_cast<size_t>(maxIn + maxOut), nullptr);
  doubleCursor_.assign(static_cast<size_t>(maxIn + maxOut), nullptr);
  for (int i = 0; i < maxIn; ++i) {
    auto* channel = new InputChannel;
    channel->slot = &inputTable_[static_cast<size_t>(i)];
    inputs_.Add(channel);
  }
  for (int i = 0; i < maxOut; ++i) {
    auto* channel = new OutputChannel;
    channel->slot = &outputTable_[static_cast<size_t>(i)];
    outputs_.Add(channel);
  }
  RecomputeScratchFrames();
}

bool IChannelRouting::LegalIO(int nIn, int nOut) const {
  bool legal = false;
  for (int i = 0; i < channelConfigs_.Count() && !legal; ++i) {
    const ChannelConfig* config = channelConfigs_.At(i);
    // A negative count matches any configuration. An empty configuration list makes every pair
    // illegal.
    legal = (nIn < 0 || nIn == config->nIn) && (nOut < 0 || nOut == config->nOut);
  }
  TracePoint("IProcessorBase::LegalIO", __LINE__, "%d:%d:%s", nIn, nOut,
             legal ? "legal" : "illegal");
  return legal;
}

void IChannelRouting::SetBlockSize(int nFrames) {
  if (nFrames == blockSize_) return;
  // This bound keeps the byte count within int32. A rejected size changes nothing.
  if (nFrames <= 0 || nFrames > INT32_MAX / static_cast<int>(sizeof(double))) return;
  const int32_t bytes = nFrames * static_cast<int32_t>(sizeof(double));
  bool allSized = true;
  auto resize = [&](GrowBuf& scratch) {
    // The whole scratch is zeroed so that stale samples from an earlier size are never read.
    if (scratch.Resize(bytes) && scratch.Size() == bytes) {
      Zero(ScratchData(scratch), nFrames);
    } else {
      allSized = false;
    }
  };
  for (int i = 0; i < NInputs(); ++i) resize(inputs_.At(i)->scratch);
  for (int i = 0; i < NOutputs(); ++i) resize(outputs_.At(i)->scratch);
  // blockSize_ advances only if every scratch reached the new size, so a later call with the same
  // nFrames retries. RecomputeScratchFrames then uses the smallest actual size, so pieces never
  // overrun any scratch.
  if (allSized) blockSize_ = nFrames;

  // The scratch may have moved; disconnected channels must follow it.
  for (int i = 0; i < NInputs(); ++i) {
    if (!inputs_.At(i)->connected) *inputs_.At(i)->slot = ScratchData(inputs_.At(i)->scratch);
  }
  for (int i = 0; i < NOutputs(); ++i) {
    if (!outputs_.At(i)->connected) *outputs_.At(i)->slot = ScratchData(outputs_.At(i)->scratch);
  }
  RecomputeScratchFrames();
}

void IChannelRouting::RecomputeScratchFrames() {
  // With no channels at all, the result stays INT_MAX.
  int frames = INT_MAX;
  for (int i = 0; i < NInputs(); ++i) {
    frames = std::min(frames, inputs_.At(i)->scratch.Size() / static_cast<int>(sizeof(double)));
  }
  for (int i = 0; i < NOutputs(); ++i) {
    frames = std::min(frames, outputs_.At(i)->scratch.Size() / static_cast<int>(sizeof(double)));
  }
  scratchFrames_ = frames;
}

void IChannelRouting::ConnectInputs(int first, int count, bool connected) {
  int begin = 0;
  int end = 0;
  ClipRange(first, count, NInputs(), &begin, &end);
  for (int i = begin; i < end; ++i) {
    InputChannel* channel = inputs_.At(i);
    channel->connected = connected;
    // A disconnected channel's slot points at its scratch, so the processor still reads and writes
    // valid memory. Connecting leaves the slot as it is until the next attach.
    if (!connected) *channel->slot = ScratchData(channel->scratch);
  }
}

void IChannelRouting::ConnectOutputs(int first, int count, bool connected) {
  int begin = 0;
  int end = 0;
  ClipRange(first, count, NOutputs(), &begin, &end);
  for (int i = begin; i < end; ++i) {
    OutputChannel* channel = outputs_.At(i);
    channel->connected = connected;
    if (!connected) {
      *channel->slot = ScratchData(channel->scratch);
      // Clearing the target keeps the convert-back step from writing into a buffer from an earlier
      // call.
      channel->hostFloatBuffer = nullptr;
    }
  }
}

void IChannelRouting::ForceFirstPairOnly() {
  ConnectInputs(2, NInputs() - 2, false);
  ConnectOutputs(2, NOutputs() - 2, true);
}

void IChannelRouting::AttachInputBuffers(int first, int count, float** hostBuffers, int nFrames) {
  // Clamped so the conversion and the zeroing never overrun the scratch; a negative count becomes
  // 0.
  const int frames = std::clamp(nFrames, 0, scratchFrames_);
  ForEachConnected(inputs_, first, count, hostBuffers, [&](InputChannel& channel, float* source) {
    double* scratch = ScratchData(channel.scratch);
    if (source) {
      FloatToDouble(source, scratch, frames);
    } else {
      Zero(scratch, frames);
    }
    *channel.slot = scratch;
  });
}

void IChannelRouting::AttachInputBuffers(int first, int count, double** hostBuffers, int nFrames) {
  const int frames = std::clamp(nFrames, 0, scratchFrames_);
  ForEachConnected(inputs_, first, count, hostBuffers, [&](InputChannel& channel, double* source) {
    // A missing double input is replaced by zeroed scratch; a present one is handed to the
    // processor with no copy.
    if (!source) {
      source = ScratchData(channel.scratch);
      Zero(source, frames);
    }
    *channel.slot = source;
  });
}

void IChannelRouting::AttachOutputBuffers(int first, int count, float** hostBuffers) {
  ForEachConnected(outputs_, first, count, hostBuffers, [](OutputChannel& channel, float* target) {
    // The processor writes into scratch, and the host buffer is remembered for the conversion
    // after processing. A null target means no conversion for this channel.
    channel.hostFloatBuffer = target;
    *channel.slot = ScratchData(channel.scratch);
  });
}

void IChannelRouting::AttachOutputBuffers(int first, int count, double** hostBuffers) {
  ForEachConnected(outputs_, first, count, hostBuffers, [](OutputChannel& channel, double* target) {
    // Double outputs are written directly. Clearing the float target leaves no conversion pending
    // for this channel.
    channel.hostFloatBuffer = nullptr;
    *channel.slot = target ? target : ScratchData(channel.scratch);
  });
}

void IChannelRouting::RunDouble(IProcessorBase& processor, int nFrames) {
  if (nFrames < 0) return;
  // Empty tables are passed as null.
  processor.ProcessAudio(inputTable_.empty() ? nullptr : inputTable_.data(),
                         outputTable_.empty() ? nullptr : outputTable_.data(),
                         std::min(nFrames, scratchFrames_));
}

// ProcessAudio into the output scratch, then convert(scratch, host buffer,
// frames) for every connected output the host gave a single-precision buffer.
template <typename Convert>
void IChannelRouting::RunThenConvertBack(IProcessorBase& processor, int nFrames, Convert convert) {
  if (nFrames < 0) return;
  const int frames = std::min(nFrames, scratchFrames_);
  RunDouble(processor, frames);
  for (int i = 0; i < NOutputs(); ++i) {
    OutputChannel* channel = outputs_.At(i);
    if (channel->connected && channel->hostFloatBuffer) {
      // Outputs that are disconnected, backed by double buffers, or given no host buffer are
      // skipped.
      convert(ScratchData(channel->scratch), channel->hostFloatBuffer, frames);
    }
  }
}

void IChannelRouting::RunReplacing(IProcessorBase& processor, int nFrames) {
  RunThenConvertBack(processor, nFrames, DoubleToFloat);
}

void IChannelRouting::RunAccumulating(IProcessorBase& processor, int nFrames) {
  RunThenConvertBack(processor, nFrames, AccumulateDoubleIntoFloat);
}

namespace {

// Points cursor[k] at hostBuffers[k] + offset; null stays null.
template <typename Sample>
Sample** Advance(Sample** hostBuffers, int count, int offset, Sample** cursor) {
  // A null table yields null, which ForEachConnected treats as a missing buffer for every channel.
  if (!hostBuffers) return nullptr;
  for (int k = 0; k < count; ++k) {
    // count is the number of connected channels, because host tables list only those.
    cursor[k] = hostBuffers[k] ? hostBuffers[k] + offset : nullptr;
  }
  return cursor;
}

template <typename Channels>
int CountConnected(const Channels& channels) {
  int n = 0;
  for (int i = 0; i < channels.Count(); ++i) n += channels.At(i)->connected ? 1 : 0;
  return n;
}

}  // namespace

// Serves a host call of any length through the scratch-sized steps:
// runPiece(frames) processes what the cursors point at.
template <typename Sample, typename RunPiece>
void IChannelRouting::ProcessInPieces(Sample** inputs, Sample** outputs, int from, int to,
                                      Sample** cursors, RunPiece runPiece) {
  // A scratchFrames_ of 0 means the scratch was never sized; nothing is attached or run, and host
  // outputs are left untouched.
  if (from < 0 || to < from || scratchFrames_ <= 0) return;
  const int connectedIn = CountConnected(inputs_);
  const int connectedOut = CountConnected(outputs_);
  Sample** inCursor = cursors;
  Sample** outCursor = cursors + NInputs();
  int done = from;
  // Example: scratchFrames_ 512, from 0, to 1200 gives pieces of 512, 512 and 176 frames, with
  // cursors offset by 0, 512 and 1024. When from equals to, one zero-frame piece still runs.
  do {
    const int piece = std::min(to - done, scratchFrames_);
    // Attached again for every piece, because the cursors move and double slots point straight
    // into host memory at the current offset.
    AttachInputBuffers(0, NInputs(), Advance(inputs, connectedIn, done, inCursor), piece);
    AttachOutputBuffers(0, NOutputs(), Advance(outputs, connectedOut, done, outCursor));
    runPiece(piece);
    done += piece;
  } while (done < to);
}

void IChannelRouting::ProcessFloatBlock(IProcessorBase& processor, float** inputs, float** outputs,
                                        int from, int to, bool accumulate) {
  ProcessInPieces(inputs, outputs, from, to, floatCursor_.data(), [&](int piece) {
    // Accumulating adds the rendered samples into the host's single-precision outputs; replacing
    // overwrites them.
    if (accumulate) {
      RunAccumulating(processor, piece);
    } else {
      RunReplacing(processor, piece);
    }
  });
}

void IChannelRouting::ProcessDoubleBlock(IProcessorBase& processor, double** inputs,
                                         double** outputs, int from, int to) {
  // Double blocks need no conversion back, because slots point straight at the host's buffers.
  ProcessInPieces(inputs, outputs, from, to, doubleCursor_.data(),
                  [&](int piece) { RunDouble(processor, piece); });
}
