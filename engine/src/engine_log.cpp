/*
 * Defines the logging category that the engine's warnings go to.
 */
#include "engine/src/engine_log.h"

namespace orvane::engine {

Q_LOGGING_CATEGORY(lcEngine, "orvane.engine")

}  // namespace orvane::engine
