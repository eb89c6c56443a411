/*
 * Implements the test host: the plug-in module and its factory are loaded once per program and
 * kept in statics; each Vst3Instance then builds a component, its processor and a controller from
 * that factory. The constructor initialises, connects and synchronises them and can start
 * processing; after that, ProcessBlock hands buffers and the instance's parameter changes to the
 * processor, and the destructor undoes the steps in reverse. Tests that set channels or
 * symbolicSampleSize build with start false and call Start themselves.
 */
#include "tests/vst3/Vst3TestHost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/DemoSignal.h"
#include "tools/HostPlatform.h"

namespace vst3test {

const char* ModulePath() {
  return CORVALENT_VST3_MODULE_PATH;
}

// At most the riff's length is taken even when more frames are asked; each right sample is the
// left one times -0.5, so 0.4 on the left gives -0.2 on the right.
Stereo TestSignal(size_t frames) {
  const render::AudioData riff = render::MakeDemoRiff(kSampleRate);
  const std::vector<float>& mono = riff.channels[0];
  Stereo s{
      {mono.begin(), mono.begin() + static_cast<std::ptrdiff_t>(std::min(frames, mono.size()))},
      {}};
  for (const float sample : s.left) s.right.push_back(-0.5f * sample);
  return s;
}

namespace {

// The loader hands out every export as the VST 2.4 entry's type; the
// function type with no parameters converts to any other.
template <typename Proc>
Proc Export(const render::PluginModule& module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(module.EntryPointNamed(name)));
}

}  // namespace

vst3::IPluginFactory3* Factory() {
  // Lambda-initialised statics run once; the load error text is dropped, and a failed load leaves
  // the module null and the factory null with it.
  static const std::unique_ptr<render::PluginModule> module = [] {
    std::string error;
    return render::LoadPluginModule(ModulePath(), error);
  }();
  static vst3::IPluginFactory3* factory = []() -> vst3::IPluginFactory3* {
    if (module == nullptr) return nullptr;
#if defined(_WIN32)
    const auto entry = Export<vst3::DllEntryProc>(*module, "InitDll");
    // The entry must both exist and return true; ModuleEntry is given a null handle.
    const bool entered = entry != nullptr && entry();
#else
    const auto entry = Export<vst3::ModuleEntryProc>(*module, "ModuleEntry");
    const bool entered = entry != nullptr && entry(nullptr);
#endif
    const auto get = Export<vst3::GetFactoryProc>(*module, "GetPluginFactory");
    if (!entered || get == nullptr) return nullptr;
    vst3::IPluginFactory* base = get();
    void* three = nullptr;
    // Any nonzero result from queryInterface counts as failure.
    if (base == nullptr || base->queryInterface(vst3::kPluginFactory3Iid.bytes, &three) != 0) {
      return nullptr;
    }
    // The factory 3 pointer holds its own reference from queryInterface, so the base one is given
    // back.
    base->release();
    return static_cast<vst3::IPluginFactory3*>(three);
  }();
  return factory;
}

Vst3Instance::Vst3Instance(bool start, double sampleRate, int maxBlock) {
  vst3::IPluginFactory3* factory = Factory();
  if (factory == nullptr) return;
  vst3::PClassInfo info{};
  // Only the first class in the factory is used, as the component.
  if (factory->getClassInfo(0, &info) != vst3::kResultOk) return;
  void* obj = nullptr;
  if (factory->createInstance(info.cid, vst3::kComponentIid.bytes, &obj) != vst3::kResultOk) return;
  component = static_cast<vst3::IComponent*>(obj);
  // The I/O mode and controller class ID are set and read before initialize.
  component->setIoMode(0);
  char controllerCid[16] = {};
  component->getControllerClassId(controllerCid);
  component->initialize(nullptr);
  component->queryInterface(vst3::kAudioProcessorIid.bytes, &obj);
  processor = static_cast<vst3::IAudioProcessor*>(obj);
  // On failure the controller stays null, so Valid() is false, while component and processor are
  // kept for the destructor to release.
  if (factory->createInstance(controllerCid, vst3::kEditControllerIid.bytes, &obj) !=
      vst3::kResultOk) {
    return;
  }
  controller = static_cast<vst3::IEditController*>(obj);
  controller->initialize(nullptr);
  // handler is a member, destroyed only after the destructor body has released the controller.
  controller->setComponentHandler(&handler);
  void* a = nullptr;
  void* b = nullptr;
  component->queryInterface(vst3::kConnectionPointIid.bytes, &a);
  controller->queryInterface(vst3::kConnectionPointIid.bytes, &b);
  // The component and controller are connected both ways, and only when both answer; the
  // references from queryInterface are returned either way.
  if (a != nullptr && b != nullptr) {
    static_cast<vst3::IConnectionPoint*>(a)->connect(static_cast<vst3::IConnectionPoint*>(b));
    static_cast<vst3::IConnectionPoint*>(b)->connect(static_cast<vst3::IConnectionPoint*>(a));
  }
  if (a != nullptr) static_cast<vst3::IConnectionPoint*>(a)->release();
  if (b != nullptr) static_cast<vst3::IConnectionPoint*>(b)->release();
  // Copies the component's initial state into the controller through setComponentState.
  SetState(GetState());
  if (start) Start(sampleRate, maxBlock);
}

void Vst3Instance::Start(double sampleRate, int maxBlock) {
  vst3::SpeakerArrangement in = channels == 2 ? vst3::kSpeakerStereo : vst3::kSpeakerMono;
  vst3::SpeakerArrangement out = in;
  // Bus arrangement, bus activation and setup come before setActive and setProcessing, which must
  // come last.
  processor->setBusArrangements(&in, 1, &out, 1);
  component->activateBus(vst3::kAudio, vst3::kInput, 0, 1);
  component->activateBus(vst3::kAudio, vst3::kOutput, 0, 1);
  vst3::ProcessSetup setup{0, symbolicSampleSize, maxBlock, sampleRate};
  processor->setupProcessing(&setup);
  component->setActive(1);
  processor->setProcessing(1);
  started_ = true;
}

void Vst3Instance::Stop() {
  processor->setProcessing(0);
  component->setActive(0);
  started_ = false;
}

// The shutdown order of hosts: stop, disconnect, terminate, release.
Vst3Instance::~Vst3Instance() {
  // Stop turns processing off before deactivating, the reverse of Start.
  if (started_) Stop();
  if (component != nullptr && controller != nullptr) {
    void* a = nullptr;
    void* b = nullptr;
    component->queryInterface(vst3::kConnectionPointIid.bytes, &a);
    controller->queryInterface(vst3::kConnectionPointIid.bytes, &b);
    auto* pa = static_cast<vst3::IConnectionPoint*>(a);
    auto* pb = static_cast<vst3::IConnectionPoint*>(b);
    pa->disconnect(pb);
    pb->disconnect(pa);
    pa->release();
    pb->release();
  }
  if (controller != nullptr) {
    controller->terminate();
    controller->release();
  }
  // The processor holds a separate reference from its queryInterface in the constructor.
  if (processor != nullptr) processor->release();
  if (component != nullptr) {
    component->terminate();
    component->release();
  }
}

vst3::tresult Vst3Instance::ProcessBlock(float** in, float** out, int frames) {
  vst3::AudioBusBuffers inBus{};
  inBus.numChannels = channels;
  inBus.channelBuffers32 = in;
  vst3::AudioBusBuffers outBus{};
  outBus.numChannels = channels;
  outBus.channelBuffers32 = out;
  vst3::ProcessData data{};
  data.symbolicSampleSize = vst3::kSample32;
  data.numSamples = frames;
  // A null buffer array means no bus on that side.
  data.numInputs = in != nullptr ? 1 : 0;
  data.numOutputs = out != nullptr ? 1 : 0;
  data.inputs = in != nullptr ? &inBus : nullptr;
  data.outputs = out != nullptr ? &outBus : nullptr;
  // The changes are sent as they stand; clearing them is left to the caller.
  data.inputParameterChanges = &changes;
  data.outputParameterChanges = &outputChanges;
  return processor->process(&data);
}

Stereo ProcessInBlocks(const Stereo& input, int blockFrames,
                       const std::function<void(float**, float**, int)>& processBlock) {
  Stereo output{std::vector<float>(input.Frames()), std::vector<float>(input.Frames())};
  std::vector<float> inL = input.left, inR = input.right;
  // With 1000 frames and blockFrames 300, the blocks are 300, 300, 300 and 100 frames long.
  for (size_t done = 0; done < input.Frames(); done += static_cast<size_t>(blockFrames)) {
    const int frames =
        static_cast<int>(std::min<size_t>(static_cast<size_t>(blockFrames), input.Frames() - done));
    float* ins[2] = {inL.data() + done, inR.data() + done};
    float* outs[2] = {output.left.data() + done, output.right.data() + done};
    processBlock(ins, outs, frames);
  }
  return output;
}

Stereo Vst3Instance::Process(const Stereo& input, int blockFrames) {
  return ProcessInBlocks(input, blockFrames, [this](float** in, float** out, int frames) {
    ProcessBlock(in, out, frames);
    // Clearing after each call leaves the changes in the first block only.
    changes.queues.clear();
  });
}

std::vector<uint8_t> Vst3Instance::GetState() {
  MemoryStream stream;
  if (component->getState(&stream) != vst3::kResultOk) return {};
  return stream.bytes;
}

bool Vst3Instance::SetState(const std::vector<uint8_t>& bytes) {
  // Each reader gets a stream of its own starting at position 0, since reading moves a stream's
  // position.
  MemoryStream forProcessor(bytes);
  MemoryStream forController(bytes);
  const bool ok = component->setState(&forProcessor) == vst3::kResultOk;
  // The controller is given the state only when the component accepted it; the controller's result
  // does not count.
  if (ok) controller->setComponentState(&forController);
  return ok;
}

std::vector<double> Vst3Instance::ControllerValues() {
  std::vector<double> values;
  // Parameter IDs 0 to 6, one value each.
  for (vst3::ParamID id = 0; id < 7; ++id) values.push_back(controller->getParamNormalized(id));
  return values;
}

}  // namespace vst3test
