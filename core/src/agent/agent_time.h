#pragma once

#include <QString>

#include "core/src/util/instant.h"

namespace orvane {

// Times of agent requests and of "agent-answers.json": UTC, ISO 8601 with a fraction of three
// digits, or six when the microseconds are not zero, and "Z" ("2025-03-01T08:15:30.123456Z").
QString formatAgentTime(Instant time);

// Reads such a time (any fraction, "Z" or an offset); throws AgentFormatException otherwise.
Instant parseAgentTime(const QString& text);

}  // namespace orvane
