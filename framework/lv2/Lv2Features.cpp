/*
 * Scans the host's null-terminated feature array for the first entry whose URI matches exactly and
 * returns its data.
 */
#include "framework/lv2/Lv2Features.h"

#include <cstring>

const void* FindFeature(const LV2_Feature* const* features, const char* uri) {
  if (features == nullptr) return nullptr;
  for (const LV2_Feature* const* f = features; *f != nullptr; ++f) {
    if ((*f)->URI != nullptr && std::strcmp((*f)->URI, uri) == 0) return (*f)->data;
  }
  return nullptr;
}
