/*
 * Declares the exported version query, callable without creating an engine.
 */
#pragma once

#include "engine/src/engine_export.h"

namespace orvane::engine {
ORVANE_ENGINE_EXPORT const char* engineVersion();
}
