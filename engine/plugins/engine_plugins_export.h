#pragma once

// Symbols of orvane_engine_plugins that the host and the tests call.
#define ORVANE_ENGINE_PLUGINS_EXPORT __attribute__((visibility("default")))
