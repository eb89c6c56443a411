// The module's exports: the factory and the load and unload calls the
// platforms' hosts make. Nothing needs setting up, so the calls only answer.

#include "framework/os/Module.h"
#include "framework/vst3/Vst3Abi.h"
#include "framework/vst3/Vst3Factory.h"

#if defined(_WIN32)
#define CORVALENT_VST3_EXPORT
#else
#define CORVALENT_VST3_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

CORVALENT_VST3_EXPORT vst3::IPluginFactory* VST3_CALL GetPluginFactory() {
  vst3::IPluginFactory3* factory = Vst3Factory();
  factory->addRef();
  return factory;
}

#if defined(_WIN32)

CORVALENT_VST3_EXPORT bool InitDll() {
  return true;
}

CORVALENT_VST3_EXPORT bool ExitDll() {
  return true;
}

// Declared here so that no Windows header is needed: BOOL DllMain(HINSTANCE,
// DWORD, LPVOID) with the system's calling convention.
int __stdcall DllMain(void* instance, unsigned long /*reason*/, void* /*reserved*/) {
  SetModuleHandle(instance);
  return 1;
}

#else

CORVALENT_VST3_EXPORT bool ModuleEntry(void*) {
  return true;
}

CORVALENT_VST3_EXPORT bool ModuleExit() {
  return true;
}

#endif

}  // extern "C"
