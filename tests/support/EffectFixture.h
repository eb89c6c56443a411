#pragma once

#include <string>
#include <vector>

#include "effect/CorvalentEffect.h"
#include "framework/windows/headless/IEditorHeadless.h"
#include "tests/support/HostStub.h"

// Records what the effect pushes into an editor: the value last pushed into
// each control, and every parameter value pushed.
class ControlValueEditor : public IEditorHeadless {
 public:
  static constexpr int kControls = 27;
  ControlValueEditor() : IEditorHeadless(nullptr, 0, 0, 0) {}
  void CreateDrawSurface() override {}
  void PushParameterToControls(int paramIndex, double value, bool normalized) override {
    parameterPushes.push_back({paramIndex, value, normalized});
  }
  void PushValueToControl(int controlIndex, double value) override {
    if (controlIndex >= 0 && controlIndex < kControls) controls[controlIndex] = value;
  }
  // The value of the control at that position (0 for none pushed).
  double Value(int controlIndex) const {
    return controlIndex >= 0 && controlIndex < kControls ? controls[controlIndex] : 0.0;
  }
  int LitModeLights(const EffectLights& lights) const {
    int lit = 0;
    for (int control : lights.modes) lit += Value(control) != 0.0;
    return lit;
  }

  struct ParameterPush {
    int param;
    double value;
    bool normalized;
  };
  std::vector<ParameterPush> parameterPushes;
  double controls[kControls] = {};
};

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

// The effect with the host-facing operations a binding would supply; what the
// host hears is recorded.
class TestEffect : public HostStub<CorvalentEffect> {
 public:
  void BeginParamGesture(int p) override { Record("begin", p, 0.0); }
  void NotifyHostParamChange(int p, double v) override { Record("notify", p, v); }
  void EndParamGesture(int p) override { Record("end", p, 0.0); }

  // Attaches a recording editor with the lights where the editor layout puts
  // them (after the switches' controls) and returns it (owned by the effect).
  // Tests read the positions back from Lights().
  ControlValueEditor* AttachControlValueEditor() {
    EffectLights lights;
    lights.drive = 10;
    lights.pitch = 11;
    for (int m = 0; m < kPitchModes; ++m) lights.modes[m] = 12 + m;
    SetLights(lights);
    auto* editor = new ControlValueEditor;
    AttachEditor(editor);
    return editor;
  }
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
  void Record(const char* what, int p, double v) {
    events.push_back(
        {what, p, v, ModeIndex(), PedalPosition(), Drive().LevelGainValue(), DriveOn()});
  }
};
