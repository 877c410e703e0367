/*
 * Returns the engine's version as a string literal, never freed.
 */
#include "engine/src/engine_version.h"

namespace orvane::engine {
const char* engineVersion() {
  return "1";
}
}  // namespace orvane::engine
