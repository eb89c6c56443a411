// The Windows module entry of a CLAP module: it records the module's handle,
// by which the editor finds its images.

#include "framework/os/Module.h"

// Declared here so that no Windows header is needed: BOOL DllMain(HINSTANCE,
// DWORD, LPVOID) with the system's calling convention.
extern "C" int __stdcall DllMain(void* instance, unsigned long /*reason*/, void* /*reserved*/) {
  SetModuleHandle(instance);
  return 1;
}
