/*
 * Implements the module's single class factory. It offers two classes: index 0 is the audio
 * processor and index 1 is its edit controller. Every info call builds a temporary model through
 * CreatePluginModel, under the module lock, to read the name, vendor and version. Facts gathers
 * these into ClassFacts, and FillCommon writes the fields that all three record types share.
 * createInstance builds a processor from CreatePlugin, or a controller from a model, and hands it
 * out through that object's own queryInterface.
 */
#include "framework/vst3/Vst3Factory.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "framework/core/PluginFactory.h"
#include "framework/editor/PluginEditor.h"
#include "framework/os/Module.h"
#include "framework/os/PlugMutex.h"
#include "framework/vst3/Vst3Controller.h"
#include "framework/vst3/Vst3Parameters.h"
#include "framework/vst3/Vst3PluginMain.h"
#include "framework/vst3/Vst3Processor.h"
#include "framework/windows/EditorFactory.h"

namespace {

constexpr char kProcessorCategory[] = "Audio Module Class";
constexpr char kControllerCategory[] = "Component Controller Class";
// Copied as text into the sdkVersion field of the class-info records.
constexpr char kSdkVersion[] = "VST 3.7.14";

// The class facts every class-info call reports, in 8-bit text.
struct ClassFacts {
  const vst3::Uid* cid;
  const char* category;
  const char* subCategories;
  vst3::uint32 flags;
  char name[64];
  char vendor[64];
  char version[64];
};

class Factory final : public vst3::IPluginFactory3 {
 public:
  vst3::tresult VST3_CALL queryInterface(const char* iid, void** obj) override {
    if (obj == nullptr) return vst3::kInvalidArgument;
    if (vst3::kFUnknownIid.Is(iid) || vst3::kPluginFactoryIid.Is(iid) ||
        vst3::kPluginFactory2Iid.Is(iid) || vst3::kPluginFactory3Iid.Is(iid)) {
      *obj = static_cast<vst3::IPluginFactory3*>(this);
      return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  // The factory is a static object that is never deleted, so counting is only answered.
  vst3::uint32 VST3_CALL addRef() override { return 1; }
  vst3::uint32 VST3_CALL release() override { return 1; }

  vst3::tresult VST3_CALL getFactoryInfo(vst3::PFactoryInfo* info) override {
    if (info == nullptr) return vst3::kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    // If no model can be made, vendor stays zeroed and the call still succeeds.
    const std::unique_ptr<IProcessorBase> model = Model();
    if (model != nullptr)
      std::snprintf(info->vendor, sizeof info->vendor, "%.63s", model->VendorName());
    info->flags = vst3::kFactoryUnicode;
    return vst3::kResultOk;
  }

  vst3::int32 VST3_CALL countClasses() override { return 2; }

  // Apart from the shared fields, the oldest record carries only the name.
  vst3::tresult VST3_CALL getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override {
    ClassFacts facts{};
    if (info == nullptr || !Facts(index, facts)) return vst3::kInvalidArgument;
    FillCommon(facts, *info);
    std::snprintf(info->name, sizeof info->name, "%s", facts.name);
    return vst3::kResultOk;
  }

  vst3::tresult VST3_CALL getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override {
    ClassFacts facts{};
    if (info == nullptr || !Facts(index, facts)) return vst3::kInvalidArgument;
    FillCommon(facts, *info);
    std::snprintf(info->name, sizeof info->name, "%s", facts.name);
    info->classFlags = facts.flags;
    std::snprintf(info->subCategories, sizeof info->subCategories, "%s", facts.subCategories);
    std::snprintf(info->vendor, sizeof info->vendor, "%s", facts.vendor);
    std::snprintf(info->version, sizeof info->version, "%s", facts.version);
    std::snprintf(info->sdkVersion, sizeof info->sdkVersion, "%s", kSdkVersion);
    return vst3::kResultOk;
  }

  vst3::tresult VST3_CALL getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) override {
    ClassFacts facts{};
    if (info == nullptr || !Facts(index, facts)) return vst3::kInvalidArgument;
    FillCommon(facts, *info);
    // The name, vendor and version are widened one byte to one UTF-16 unit, with at most 63 units
    // plus a terminator. subCategories stays 8-bit in this record as well.
    CopyToUtf16(facts.name, info->name, 64);
    info->classFlags = facts.flags;
    std::snprintf(info->subCategories, sizeof info->subCategories, "%s", facts.subCategories);
    CopyToUtf16(facts.vendor, info->vendor, 64);
    CopyToUtf16(facts.version, info->version, 64);
    CopyToUtf16(kSdkVersion, info->sdkVersion, 64);
    return vst3::kResultOk;
  }

  vst3::tresult VST3_CALL createInstance(const char* cid, const char* iid, void** obj) override {
    if (obj == nullptr) return vst3::kInvalidArgument;
    *obj = nullptr;
    const Vst3Description& description = Vst3PluginDescription();
    try {
      vst3::FUnknown* object = nullptr;
      if (description.processorCid.Is(cid)) {
        std::unique_ptr<IProcessorBase> plug;
        {
          // The module lock is held only while the plug-in is created, not while it is wrapped.
          PlugLock lock(ModuleLock());
          plug = CreatePlugin();
        }
        if (plug == nullptr) return vst3::kNoInterface;
        // Called before the processor wraps the plug-in.
        plug->EnsureDefaultPreset();
        object = static_cast<vst3::IComponent*>(new Vst3Processor(std::move(plug), description));
      } else if (description.controllerCid.Is(cid)) {
        std::unique_ptr<IProcessorBase> model = Model();
        if (model == nullptr) return vst3::kNoInterface;
        // The editor maker is passed only where the platform offers a window; otherwise the
        // controller makes no view.
        object = static_cast<vst3::IEditController*>(new Vst3Controller(
            std::move(model), description, PlatformOffersWindow() ? &CreatePluginEditor : nullptr));
      } else {
        return vst3::kNoInterface;
      }
      // The creation reference is dropped: the caller holds the one the
      // query added, or nothing is left.
      const vst3::tresult result = object->queryInterface(iid, obj);
      object->release();
      return result;
    } catch (const std::bad_alloc&) {
      // *obj was already set to null, so an allocation failure leaves the caller nothing to
      // release.
      return vst3::kNoInterface;
    }
  }

  vst3::tresult VST3_CALL setHostContext(vst3::FUnknown*) override { return vst3::kResultOk; }

 private:
  // What all three class-info records share, the rest zeroed.
  template <typename Record>
  static void FillCommon(const ClassFacts& facts, Record& info) {
    // Zeroing first leaves every field that is not set afterwards empty and terminated.
    std::memset(&info, 0, sizeof info);
    std::memcpy(info.cid, facts.cid->bytes, sizeof info.cid);
    info.cardinality = vst3::kManyInstances;
    std::snprintf(info.category, sizeof info.category, "%s", facts.category);
  }

  static std::unique_ptr<IProcessorBase> Model() {
    // The lock is held during CreatePluginModel.
    PlugLock lock(ModuleLock());
    return CreatePluginModel();
  }

  static bool Facts(vst3::int32 index, ClassFacts& facts) {
    // Only the two indices 0 and 1 are valid. This matches countClasses.
    if (index < 0 || index > 1) return false;
    const Vst3Description& description = Vst3PluginDescription();
    const std::unique_ptr<IProcessorBase> model = Model();
    if (model == nullptr) return false;
    const bool processor = index == 0;
    facts.cid = processor ? &description.processorCid : &description.controllerCid;
    facts.category = processor ? kProcessorCategory : kControllerCategory;
    // The controller class reports no subcategories and no flags.
    facts.subCategories = processor ? description.subCategories : "";
    facts.flags = processor ? vst3::kDistributable : 0;
    std::snprintf(facts.name, sizeof facts.name, "%.63s", model->EffectName());
    std::snprintf(facts.vendor, sizeof facts.vendor, "%.63s", model->VendorName());
    const int version = model->GetEffectVersion(false);
    std::snprintf(facts.version, sizeof facts.version, "%d.%d.%d.0", (version >> 16) & 0xFF,
                  (version >> 8) & 0xFF, version & 0xFF);
    return true;
  }
};

}  // namespace

vst3::IPluginFactory3* Vst3Factory() {
  // Built on the first call and kept until the module unloads.
  static Factory factory;
  return &factory;
}
