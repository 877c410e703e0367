#pragma once

#include <QLoggingCategory>

namespace orvane::engine {

// The engine's own diagnostics (it does not link the application's logger).
Q_DECLARE_LOGGING_CATEGORY(lcEngine)

}  // namespace orvane::engine
