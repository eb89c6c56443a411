#pragma once

#include <string>
#include <vector>

#include "effect/CorvalentEffect.h"

// What the host heard, in order, with the effect's state at that moment.
struct HostEvent {
  std::string what;
  int param;
  double value;
  int modeAtEvent;
  double pedalAtEvent;
  double levelGainAtEvent;
  bool driveOnAtEvent;
};

// The effect in a host that records what it hears.
class TestEffect : public CorvalentEffect {
 public:
  TestEffect() { SetHost(&host_); }
  // What a host does on opening: every parameter reacts, then the rate is set.
  void Open(double sampleRate) {
    PlugLock lock(Mutex());
    ResetAllParameters();
    SetSampleRate(sampleRate);
    PrepareAudio();
  }
  void SetParam(int index, double value) {
    if (IParameter* p = Parameter(index)) p->SetValue(value);
    ParameterChanged(index);
  }
  // Runs a stereo block; returns output 0 after checking output 1 equals it.
  std::vector<double> Run(const std::vector<double>& in0, const std::vector<double>& in1) {
    std::vector<double> a = in0, b = in1, out0(in0.size()), out1(in0.size());
    double* ins[2] = {a.data(), b.data()};
    double* outs[2] = {out0.data(), out1.data()};
    ProcessAudio(ins, outs, static_cast<int>(in0.size()));
    if (out0 != out1) out0.assign(out0.size(), -999.0);
    return out0;
  }

  std::vector<HostEvent> events;

 private:
  class Host : public IHostSide {
   public:
    explicit Host(TestEffect& fx) : fx_(fx) {}
    void BeginParamGesture(int p) override { fx_.Record("begin", p, 0.0); }
    void NotifyParamChange(int p, double v) override { fx_.Record("notify", p, v); }
    void EndParamGesture(int p) override { fx_.Record("end", p, 0.0); }

   private:
    TestEffect& fx_;
  };

  void Record(const char* what, int p, double v) {
    events.push_back(
        {what, p, v, ModeIndex(), PedalPosition(), Drive().LevelGainValue(), DriveOn()});
  }

  Host host_{*this};
};
