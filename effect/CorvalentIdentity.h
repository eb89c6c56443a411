#pragma once

#include "framework/core/PluginIdentity.h"

// The pedal as every format names it. Hosts store sessions and presets by the
// identifiers: never change them.
inline constexpr PluginIdentity kCorvalentIdentity{
    .effectName = "Corvalent",
    .productName = "",
    .vendorName = "Velorbit",
    .vendorVersion = 0x20100,
    .uniqueId = FourCharCode('m', 'v', 'k', '7'),
    .manufacturerId = FourCharCode('V', 'e', 'l', 'o'),
    .channelIO = "1-1 2-2",
    .paramCount = 7,
    .presetCount = 16,
    .latencySamples = 0,
    .doesMidi = true,
    .doesChunks = false,
    .isInstrument = false,
    .editorWidth = 363,
    .editorHeight = 334,
};
