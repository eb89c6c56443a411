/*
 * Tests how the processor hands host audio buffers to ProcessAudio. It covers channel configs
 * parsed from a string, connecting and disconnecting channels, float buffers taken through double
 * scratch, and double buffers passed straight through. It also covers oversized host blocks split
 * into scratch-sized pieces, null buffers and block-size limits. Most tests first call
 * ConnectStereo, because nothing is processed until a block size sizes the scratch.
 * RecordingProcessor keeps the base pass-through, so outputs equal inputs, and records each call's
 * pointers and frame count for the checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/TestProcessor.h"

namespace {

// Pass-through that also records what ProcessAudio was handed.
class RecordingProcessor : public TestProcessor {
 public:
  using TestProcessor::TestProcessor;
  // Records before passing through so tests can tell whether ProcessAudio saw host buffers or
  // scratch.
  void ProcessAudio(double** inputs, double** outputs, int nFrames) override {
    calls.push_back({inputs, outputs, nFrames});
    // Keeps a copy of the pointer table so tests can inspect it after the call returns.
    if (inputs) firstInputs.assign(inputs, inputs + NInputs());
    // Read only when there are outputs, at least two inputs and at least one frame; otherwise the
    // previous value is kept.
    if (outputs && NInputs() > 1 && nFrames > 0) secondInputSample = inputs[1][0];
    IProcessorBase::ProcessAudio(inputs, outputs, nFrames);
  }
  struct Call {
    double** inputs;
    double** outputs;
    int nFrames;
  };
  std::vector<Call> calls;
  std::vector<double*> firstInputs;
  // -1 shows that no call has read a second input yet.
  double secondInputSample = -1.0;
};

// Both pairs connected, scratch sized for nFrames: the binding's starting state.
void ConnectStereo(IProcessorBase& plug, int nFrames) {
  plug.ConnectInputs(0, 2, true);
  plug.ConnectOutputs(0, 2, true);
  // Sizing comes after connecting, and without it the processing calls do nothing.
  plug.SetBlockSize(nFrames);
}

// The largest counts in "1-1 2-2" set NInputs and NOutputs. In LegalIO, -1 matches any count: 1
// input with any outputs matches 1-1, and -1/-1 matches. 1-2 matches no config, and 3 inputs match
// none.
TEST(ChannelConfigs, ParseAndLegalIO) {
  TestProcessor plug(7, "1-1 2-2");
  ASSERT_EQ(plug.NChannelConfigs(), 2);
  EXPECT_EQ(plug.GetChannelConfig(1)->nIn, 2);
  EXPECT_EQ(plug.NInputs(), 2);
  EXPECT_EQ(plug.NOutputs(), 2);
  const struct {
    int nIn, nOut;
    bool legal;
  } cases[] = {{1, -1, true}, {2, 2, true}, {1, 2, false}, {-1, -1, true}, {3, -1, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(plug.LegalIO(c.nIn, c.nOut), c.legal) << c.nIn << "-" << c.nOut;
  }

  TestProcessor single(1, "2-2");
  EXPECT_EQ(single.NChannelConfigs(), 1);
  EXPECT_EQ(single.NInputs(), 2);

  // Inputs and outputs take their maximum across configs separately, so "1-2 2-1" gives 2 and 2
  // although no single config has both.
  TestProcessor mixed(1, "1-2 2-1");
  EXPECT_EQ(mixed.NInputs(), 2);
  EXPECT_EQ(mixed.NOutputs(), 2);
}

// With no configs even the wildcard -1/-1 is illegal. Processing still runs, handing ProcessAudio
// null tables and the host's frame count.
TEST(ChannelConfigs, NoStringGivesNoChannelsAndNullTables) {
  RecordingProcessor plug(1, nullptr);
  EXPECT_EQ(plug.NChannelConfigs(), 0);
  EXPECT_EQ(plug.NInputs(), 0);
  EXPECT_FALSE(plug.LegalIO(-1, -1));
  plug.SetBlockSize(64);
  plug.ProcessFloatBlock(nullptr, nullptr, 32, false);
  ASSERT_EQ(plug.calls.size(), 1u);
  EXPECT_EQ(plug.calls[0].inputs, nullptr);
  EXPECT_EQ(plug.calls[0].outputs, nullptr);
  EXPECT_EQ(plug.calls[0].nFrames, 32);
}

// Stereo host buffers of n frames.
struct FloatBlock {
  // Inputs default to 0.25 and -0.5, and outputs are prefilled with 9 so untouched output stays
  // visible. The members are declared vectors first, so the pointer arrays are built after the
  // data they point into.
  explicit FloatBlock(int n, float in0 = 0.25f, float in1 = -0.5f, float outFill = 9.0f)
      : in{std::vector<float>(n, in0), std::vector<float>(n, in1)},
        out{std::vector<float>(n, outFill), std::vector<float>(n, outFill)},
        inPtrs{in[0].data(), in[1].data()},
        outPtrs{out[0].data(), out[1].data()} {}
  std::vector<float> in[2];
  std::vector<float> out[2];
  float* inPtrs[2];
  float* outPtrs[2];
};

TEST(Routing, SinglePrecisionReplacingAndAccumulating) {
  TestProcessor plug;
  ConnectStereo(plug, 64);

  // Replacing overwrites the 9.0 prefill with the input.
  FloatBlock replacing(64);
  plug.ProcessFloatBlock(replacing.inPtrs, replacing.outPtrs, 64, false);
  EXPECT_EQ(replacing.out[0], std::vector<float>(64, 0.25f));
  EXPECT_EQ(replacing.out[1], std::vector<float>(64, -0.5f));

  // Accumulating adds to what is already there: 0.25 + 0.5 = 0.75.
  FloatBlock accumulating(64, 0.5f, 0.5f, 0.25f);
  plug.ProcessFloatBlock(accumulating.inPtrs, accumulating.outPtrs, 64, true);
  EXPECT_EQ(accumulating.out[0], std::vector<float>(64, 0.75f));

  // The step-by-step form the callbacks are built from gives the same.
  FloatBlock steps(13, 0.5f, 0.5f, 0.25f);
  // Inputs are attached with their frame count and outputs without one. The run then gives the
  // one-call result for 13 frames, below the 64-frame scratch size.
  plug.AttachInputBuffers(0, 2, steps.inPtrs, 13);
  plug.AttachOutputBuffers(0, 2, steps.outPtrs);
  plug.RunProcessingAccumulating(13);
  EXPECT_EQ(steps.out[1], std::vector<float>(13, 0.75f));
}

TEST(Routing, DoublePrecisionPassesHostBuffersThrough) {
  RecordingProcessor plug;
  ConnectStereo(plug, 64);
  std::vector<double> in0(64, 0.125), in1(64, 0.5), out0(64, 9.0), out1(64, 9.0);
  double* ins[] = {in0.data(), in1.data()};
  double* outs[] = {out0.data(), out1.data()};
  // Double buffers need no conversion, so ProcessAudio sees the host's own pointers.
  plug.ProcessDoubleBlock(ins, outs, 64);
  ASSERT_EQ(plug.calls.size(), 1u);
  EXPECT_EQ(plug.calls[0].inputs[0], in0.data());
  EXPECT_EQ(plug.calls[0].outputs[1], out1.data());
  EXPECT_EQ(out0, in0);
  EXPECT_EQ(out1, in1);
}

TEST(Routing, DisconnectedInputReadsScratchAndConsumesNoHostBuffer) {
  RecordingProcessor plug;
  ConnectStereo(plug, 32);

  FloatBlock fed(32, 0.25f, 0.75f);
  plug.ProcessFloatBlock(fed.inPtrs, fed.outPtrs, 32, false);
  // With both channels connected, the second input reads the host's 0.75.
  EXPECT_EQ(plug.secondInputSample, 0.75);

  // Fed before it was disconnected: keeps reading the last converted block.
  plug.ConnectInputs(1, 1, false);
  float onlyOne[32];
  std::fill(onlyOne, onlyOne + 32, 0.5f);
  float* hostIns[] = {onlyOne};  // one buffer: the second channel takes none
  plug.ProcessFloatBlock(hostIns, fed.outPtrs, 32, false);
  EXPECT_EQ(plug.firstInputs[0][0], 0.5);
  EXPECT_EQ(plug.secondInputSample, 0.75);

  // A block-size change zeroes the scratch it reads.
  plug.SetBlockSize(64);
  FloatBlock after(64);
  float* hostIns64[] = {after.inPtrs[0]};
  plug.ProcessFloatBlock(hostIns64, after.outPtrs, 64, false);
  EXPECT_EQ(plug.firstInputs[0][0], 0.25);
  EXPECT_EQ(plug.secondInputSample, 0.0);
  EXPECT_EQ(after.out[1], std::vector<float>(64, 0.0f));
}

// Input 1 was never connected, but once sized its slot points at zeroed scratch rather than null.
TEST(Routing, DisconnectedFromTheStartReadsZerosOnceSized) {
  RecordingProcessor plug;
  plug.ConnectInputs(0, 1, true);
  plug.ConnectOutputs(0, 2, true);
  plug.SetBlockSize(16);
  FloatBlock block(16);
  plug.ProcessFloatBlock(block.inPtrs, block.outPtrs, 16, false);
  EXPECT_NE(plug.firstInputs[1], nullptr);
  EXPECT_EQ(plug.secondInputSample, 0.0);
}

// With 1024-frame scratch, a 2500-frame host block runs as 1024, 1024 and 452 frames, and the ramp
// 0..2499 comes out intact and in order.
TEST(Routing, OversizedHostBlockIsProcessedInPieces) {
  RecordingProcessor plug;
  ConnectStereo(plug, 1024);
  const int n = 2500;
  FloatBlock block(n);
  for (int j = 0; j < n; ++j) block.in[0][j] = static_cast<float>(j);
  plug.ProcessFloatBlock(block.inPtrs, block.outPtrs, n, false);
  ASSERT_EQ(plug.calls.size(), 3u);
  EXPECT_EQ(plug.calls[0].nFrames, 1024);
  EXPECT_EQ(plug.calls[2].nFrames, 452);
  EXPECT_EQ(block.out[0], block.in[0]);
  EXPECT_EQ(block.out[1], block.in[1]);

  // Double buffers are split the same way. Here both channels share one buffer, for input and for
  // output.
  std::vector<double> in(n, 0.5), out(n, 9.0);
  double* ins[] = {in.data(), in.data()};
  double* outs[] = {out.data(), out.data()};
  plug.ProcessDoubleBlock(ins, outs, n);
  EXPECT_EQ(out, in);

  // The step-by-step form handles at most the scratch size.
  plug.calls.clear();
  plug.AttachInputBuffers(0, 2, block.inPtrs, n);
  plug.AttachOutputBuffers(0, 2, block.outPtrs);
  plug.RunProcessingReplacing(n);
  EXPECT_EQ(plug.calls.at(0).nFrames, 1024);
}

// A null input buffer reads as silence, so output 0 gets zeros, and a null output buffer is
// skipped. Null tables, a negative frame count and a null double output table leave output 1 at
// its 9.0 prefill.
TEST(Routing, NullHostBuffersAreSilenceOrIgnored) {
  TestProcessor plug;
  ConnectStereo(plug, 16);
  FloatBlock block(16);
  float* ins[] = {nullptr, block.inPtrs[1]};
  float* outs[] = {block.outPtrs[0], nullptr};
  plug.ProcessFloatBlock(ins, outs, 16, false);
  EXPECT_EQ(block.out[0], std::vector<float>(16, 0.0f));
  plug.ProcessFloatBlock(nullptr, nullptr, 16, true);
  plug.ProcessFloatBlock(block.inPtrs, block.outPtrs, -5, false);
  double* dins[] = {nullptr, nullptr};
  plug.ProcessDoubleBlock(dins, nullptr, 16);
  EXPECT_EQ(block.out[1], std::vector<float>(16, 9.0f));
}

// SetBlockSize is never called, so ProcessAudio never runs.
TEST(Routing, NothingIsProcessedBeforeTheBlockSizeIsKnown) {
  RecordingProcessor plug;
  plug.ConnectInputs(0, 2, true);
  plug.ConnectOutputs(0, 2, true);
  FloatBlock block(8);
  plug.ProcessFloatBlock(block.inPtrs, block.outPtrs, 8, false);
  EXPECT_TRUE(plug.calls.empty());
}

// Setting the same size again keeps the scratch contents, so 1.5 survives. Zero, negative or
// too-large sizes leave both size and scratch at 64, and a real change to 16 clears the scratch.
TEST(Routing, BlockSizeEdges) {
  TestProcessor plug;
  plug.SetBlockSize(64);
  // The scratch holds doubles, while Data() gives untyped memory.
  double* scratch = static_cast<double*>(plug.Input(0)->scratch.Data());
  scratch[3] = 1.5;
  plug.SetBlockSize(64);
  EXPECT_EQ(static_cast<double*>(plug.Input(0)->scratch.Data())[3], 1.5);

  for (int bad : {0, -1, INT32_MAX, INT32_MAX / 8}) {
    plug.SetBlockSize(bad);
    EXPECT_EQ(plug.ScratchFrames(), 64) << bad;
    EXPECT_EQ(plug.BlockSize(), 64) << bad;
  }
  plug.SetBlockSize(16);
  EXPECT_EQ(plug.ScratchFrames(), 16);
  EXPECT_EQ(static_cast<double*>(plug.Input(0)->scratch.Data())[3], 0.0);
}

// Inputs 0 and 1 stay connected; inputs 2 and 3 are disconnected and their slots point at their
// own scratch.
TEST(Routing, ForceFirstPairOnly) {
  TestProcessor plug(1, "4-4");
  plug.ConnectInputs(0, 4, true);
  plug.ConnectOutputs(0, 1, true);
  plug.SetBlockSize(8);
  plug.ForceFirstPairOnly();
  EXPECT_TRUE(plug.Input(1)->connected);
  EXPECT_FALSE(plug.Input(2)->connected);
  EXPECT_FALSE(plug.Input(3)->connected);
  EXPECT_EQ(*plug.Input(3)->slot, plug.Input(3)->scratch.Data());
  EXPECT_FALSE(plug.Output(1)->connected);
  EXPECT_TRUE(plug.Output(2)->connected);
  EXPECT_TRUE(plug.Output(3)->connected);

  TestProcessor stereo;
  // Nothing was connected or sized; input 1 still ends up disconnected.
  stereo.ForceFirstPairOnly();
  EXPECT_FALSE(stereo.Input(1)->connected);
}

// With one input and two outputs, input 0 is copied to output 0 and the output without an input
// gets zeros.
TEST(Routing, PassThroughZeroesOutputsWithoutInput) {
  TestProcessor plug(1, "1-2");
  plug.ConnectInputs(0, 1, true);
  plug.ConnectOutputs(0, 2, true);
  plug.SetBlockSize(8);
  FloatBlock block(8);
  float* ins[] = {block.inPtrs[0]};
  plug.ProcessFloatBlock(ins, block.outPtrs, 8, false);
  EXPECT_EQ(block.out[0], std::vector<float>(8, 0.25f));
  EXPECT_EQ(block.out[1], std::vector<float>(8, 0.0f));
}

// The second argument is a count, clipped to the channels that exist. Starting at -3 with 100
// connects both inputs; starting at 1 with INT32_MAX connects output 1 and leaves output 0 alone.
TEST(Routing, ConnectRangesAreClipped) {
  TestProcessor plug;
  plug.ConnectInputs(-3, 100, true);
  EXPECT_TRUE(plug.Input(0)->connected);
  EXPECT_TRUE(plug.Input(1)->connected);
  plug.ConnectOutputs(1, INT32_MAX, true);
  EXPECT_FALSE(plug.Output(0)->connected);
  EXPECT_TRUE(plug.Output(1)->connected);
  EXPECT_EQ(plug.Input(2), nullptr);
}

}  // namespace
