#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/GrowBuf.h"

class IProcessorBase;

// One accepted pair of input and output channel counts.
struct ChannelConfig {
  int32_t nIn = 0;
  int32_t nOut = 0;
};

// Routing state of one input: connected to a host buffer, or reading its own
// scratch. slot is this channel's entry in the input pointer table.
struct InputChannel {
  bool connected = false;
  double** slot = nullptr;
  GrowBuf scratch{GrowBuf::kCoreGranularity};
};

struct OutputChannel {
  bool connected = false;
  double** slot = nullptr;
  float* hostFloatBuffer = nullptr;  // host buffer of the current single-precision call
  GrowBuf scratch{GrowBuf::kCoreGranularity};
};

// The channel routing of a plug-in: the accepted channel configurations, one
// record per input and output channel with its scratch buffer, the pointer
// tables handed to ProcessAudio, and the cursors that walk a host call in
// scratch-sized pieces. Everything is sized at construction or by
// SetBlockSize, so that the audio calls allocate nothing.
//
// A binding hands whole host calls to ProcessFloatBlock or ProcessDoubleBlock,
// which cut blocks longer than the scratch buffers into pieces. The
// lower-level Attach* / Run* steps handle at most ScratchFrames() frames per
// call.
class IChannelRouting {
 public:
  // channelIOStr lists "in-out" pairs separated by single spaces ("1-1 2-2");
  // null gives no channels.
  explicit IChannelRouting(const char* channelIOStr);
  IChannelRouting(const IChannelRouting&) = delete;
  IChannelRouting& operator=(const IChannelRouting&) = delete;

  int NInputs() const { return inputs_.Count(); }
  int NOutputs() const { return outputs_.Count(); }
  int NChannelConfigs() const { return channelConfigs_.Count(); }
  const ChannelConfig* GetChannelConfig(int index) const { return channelConfigs_.Get(index); }
  // True when a configuration matches; a negative count matches any.
  bool LegalIO(int nIn, int nOut) const;
  // Null for an index outside the channels.
  InputChannel* Input(int index) const { return inputs_.Get(index); }
  OutputChannel* Output(int index) const { return outputs_.Get(index); }

  // Sizes every channel's scratch to nFrames doubles, zeroed. The current size
  // changes nothing; 0 or less, or a size that cannot be allocated, keeps the
  // previous buffers.
  void SetBlockSize(int nFrames);
  int BlockSize() const { return blockSize_; }
  // Frames the scratch buffers hold: the most one Run* call handles.
  int ScratchFrames() const { return scratchFrames_; }

  // Channels first .. first+count-1 (clipped to the channels there are).
  // A disconnected channel reads or writes its own scratch.
  void ConnectInputs(int first, int count, bool connected);
  void ConnectOutputs(int first, int count, bool connected);
  // Inputs from 2 on read their scratch; outputs from 2 on are marked
  // connected. For hosts that only handle the first pair.
  void ForceFirstPairOnly();

  // Connected channels take the host buffers in order; disconnected ones take
  // none. A null table or null buffer reads as silence (inputs) or is not
  // written (outputs). Single-precision input converts at most ScratchFrames()
  // frames.
  void AttachInputBuffers(int first, int count, float** hostBuffers, int nFrames);
  void AttachInputBuffers(int first, int count, double** hostBuffers, int nFrames);
  void AttachOutputBuffers(int first, int count, float** hostBuffers);
  void AttachOutputBuffers(int first, int count, double** hostBuffers);

  // The processor's ProcessAudio over the attached buffers, at most
  // ScratchFrames() frames; the single-precision forms then convert the
  // outputs into the host buffers, replacing or adding (in single precision)
  // to what they hold.
  void RunDouble(IProcessorBase& processor, int nFrames);
  void RunReplacing(IProcessorBase& processor, int nFrames);
  void RunAccumulating(IProcessorBase& processor, int nFrames);

  // Frames from .. to-1 of a host audio call: attach, process and deliver,
  // in pieces of at most ScratchFrames() frames. Allocates nothing.
  void ProcessFloatBlock(IProcessorBase& processor, float** inputs, float** outputs, int from,
                         int to, bool accumulate);
  void ProcessDoubleBlock(IProcessorBase& processor, double** inputs, double** outputs, int from,
                          int to);

 private:
  void ParseChannelConfigs(const char* channelIOStr);
  void RecomputeScratchFrames();
  template <typename Convert>
  void RunThenConvertBack(IProcessorBase& processor, int nFrames, Convert convert);
  template <typename Sample, typename RunPiece>
  void ProcessInPieces(Sample** inputs, Sample** outputs, int from, int to, Sample** cursors,
                       RunPiece runPiece);

  OwningPtrArray<ChannelConfig> channelConfigs_;
  std::vector<double*> inputTable_;
  std::vector<double*> outputTable_;
  OwningPtrArray<InputChannel> inputs_;
  OwningPtrArray<OutputChannel> outputs_;
  int32_t blockSize_ = 0;
  int32_t scratchFrames_ = 0;
  // Host buffer pointers advanced piece by piece in Process*Block; sized at
  // construction so the audio thread never allocates.
  std::vector<float*> floatCursor_;
  std::vector<double*> doubleCursor_;
};
