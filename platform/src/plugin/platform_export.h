#pragma once

// Functions of orvane_platform that the host program calls directly.
#define ORVANE_PLATFORM_EXPORT __attribute__((visibility("default")))
