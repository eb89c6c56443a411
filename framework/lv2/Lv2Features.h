#pragma once

#include <lv2/core/lv2.h>

// The data of the host's feature with this URI, or null when the list (which
// may itself be null) does not hold it.
const void* FindFeature(const LV2_Feature* const* features, const char* uri);
