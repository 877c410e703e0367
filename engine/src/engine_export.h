#pragma once

// Symbols of orvane_engine that App and orvane_platform import.
#define ORVANE_ENGINE_EXPORT __attribute__((visibility("default")))
