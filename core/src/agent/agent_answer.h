#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/agent/agent_request.h"
#include "core/src/agent/answer_source.h"
#include "core/src/ports/port_enums.h"
#include "core/src/util/instant.h"

namespace orvane {

namespace agent_limits {
inline constexpr qsizetype kMaxTextLength = 131'072;  // UTF-16 code units
inline constexpr qsizetype kMaxSources = 50;
}  // namespace agent_limits

// The answer routes: "routing" until the service decides, then "direct" or "web".
namespace agent_modes {
inline const QString routing = QStringLiteral("routing");
inline const QString direct = QStringLiteral("direct");
inline const QString web = QStringLiteral("web");
inline const QString action = QStringLiteral("action");
inline const QString noAction = QStringLiteral("no_action");
}  // namespace agent_modes

// One answer of the voice agent. `id` (lower case) and `createdAt` never change.
struct AgentAnswer {
  QString id;
  AgentRequest request;
  QString text;  // at most kMaxTextLength code units
  QString mode = agent_modes::routing;
  AnswerStatus status = AnswerStatus::pending;
  QList<AnswerSource> sources;  // at most kMaxSources, distinct urls, in arrival order
  std::optional<QString> errorKey;
  bool recoverable = false;
  Instant createdAt;
  Instant updatedAt;

  // The answer's request is still running.
  bool isRunning() const {
    return status == AnswerStatus::pending || status == AnswerStatus::streaming;
  }

  // "AgentAnswer(<id>, AnswerStatus.<status>)".
  QString toString() const;

  bool operator==(const AgentAnswer&) const = default;
};

}  // namespace orvane
