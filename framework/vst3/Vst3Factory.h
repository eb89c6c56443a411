#pragma once

#include "framework/vst3/Vst3Abi.h"

// The module's one factory: the processor class and its controller class,
// made from CreatePlugin and CreatePluginModel. It lives as long as the
// module; its reference count only answers the host.
vst3::IPluginFactory3* Vst3Factory();
