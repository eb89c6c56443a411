/*
 * Finds resources in a module's own Win32 resource section, so registering a table does nothing.
 */
#include <windows.h>

#include "raster/PXResources.h"

// Resources need no release on Win32: LoadResource data lives with the module.
void PXRegisterResourceTable(PXResourceTable*) {}

bool PXFindResource(PXModuleHandle module, const char* type, int id, const uint8_t** data,
                    size_t* size) {
  if (!type || !data || !size) return false;
  HMODULE handle = static_cast<HMODULE>(module);
  // MAKEINTRESOURCEA carries only 16 bits, so ids are masked first: for example, 0x10005 looks up
  // resource 5.
  HRSRC found = FindResourceA(handle, MAKEINTRESOURCEA(id & 0xFFFF), type);
  if (!found) return false;
  const DWORD bytes = SizeofResource(handle, found);
  HGLOBAL loaded = LoadResource(handle, found);
  const void* locked = loaded ? LockResource(loaded) : nullptr;
  // A failed load or lock reports not found and leaves both outputs untouched.
  if (!locked) return false;
  *data = static_cast<const uint8_t*>(locked);
  *size = bytes;
  return true;
}
