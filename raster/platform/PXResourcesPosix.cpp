/*
 * Keeps embedded resource tables in a singly linked list, newest first. Lookups search every table
 * in that order and match an entry by its type string and the low 16 bits of its id.
 */
#include <cstring>

#include "raster/PXResources.h"

namespace {
// Constant-initialised, so registrations from any static initialiser find it.
PXResourceTable* gTables = nullptr;
}  // namespace

void PXRegisterResourceTable(PXResourceTable* table) {
  table->next = gTables;
  gTables = table;
}

bool PXFindResource(PXModuleHandle, const char* type, int id, const uint8_t** data, size_t* size) {
  if (!type || !data || !size) return false;
  // Keeping only the low 16 bits matches the Win32 lookup: for example, id 0x10005 finds entry 5.
  const int key = id & 0xFFFF;
  for (const PXResourceTable* t = gTables; t; t = t->next) {
    for (size_t i = 0; i < t->count; ++i) {
      const PXEmbeddedResource& e = t->entries[i];
      if (e.id == key && std::strcmp(e.type, type) == 0) {
        *data = e.data;
        *size = e.size;
        return true;
      }
    }
  }
  return false;
}
