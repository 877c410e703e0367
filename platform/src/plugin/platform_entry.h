#pragma once

#include "platform/src/plugin/platform_export.h"

extern "C" ORVANE_PLATFORM_EXPORT int orvanePlatformContractVersion();
