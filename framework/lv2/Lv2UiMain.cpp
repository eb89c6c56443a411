// The LV2 UI entry point: one descriptor whose functions hand each call to the
// UI instance behind the handle. Nothing here throws into the host.

#include "framework/lv2/Lv2UiMain.h"

#include <lv2/ui/ui.h>

#include <cstring>
#include <exception>

#include "framework/core/PluginFactory.h"
#include "framework/lv2/ILv2Ui.h"
#include "framework/windows/EditorFactory.h"
#include "framework/os/Module.h"
#include "framework/os/PlugMutex.h"

namespace {

ILv2Ui* UiOf(LV2UI_Handle handle) {
  return static_cast<ILv2Ui*>(handle);
}

LV2UI_Handle Instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
  // Refuses a plug-in URI other than the one this UI controls, and a host that gives nowhere to
  // return the widget.
  if (pluginUri == nullptr || std::strcmp(pluginUri, Lv2UiPluginUri()) != 0 || widget == nullptr) {
    return nullptr;
  }
  try {
    // The model is made under the module lock, as plug-in instances are; where the platform offers
    // no window no editor maker is passed, so Create returns null and instantiation fails.
    std::unique_ptr<IProcessorBase> model;
    {
      PlugLock lock(ModuleLock());
      model = CreatePluginModel();
    }
    std::unique_ptr<ILv2Ui> ui =
        ILv2Ui::Create(std::move(model), PlatformOffersWindow() ? &CreatePluginEditor : nullptr,
                       write, controller, features);
    if (ui == nullptr) return nullptr;
    *widget = ui->Widget();
    return ui.release();
  } catch (const std::exception&) {
    // Memory, or the editor's timer thread, refused.
    return nullptr;
  }
}

void Cleanup(LV2UI_Handle handle) {
  delete UiOf(handle);
}

void PortEvent(LV2UI_Handle handle, uint32_t port, uint32_t bufferSize, uint32_t format,
               const void* buffer) {
  if (handle != nullptr) UiOf(handle)->PortEvent(port, bufferSize, format, buffer);
}

int Idle(LV2UI_Handle handle) {
  // A null handle answers 1, which the idle interface reads as a closed UI.
  return handle != nullptr ? UiOf(handle)->Idle() : 1;
}

const void* ExtensionData(const char* uri) {
  // Only the idle interface is offered; through it the host drives Idle, which ticks the editor
  // and sends queued writes.
  static const LV2UI_Idle_Interface kIdle = {Idle};
  if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdle;
  return nullptr;
}

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  static const LV2UI_Descriptor kDescriptor = {Lv2UiUri(), Instantiate, Cleanup, PortEvent,
                                               ExtensionData};
  return index == 0 ? &kDescriptor : nullptr;
}
