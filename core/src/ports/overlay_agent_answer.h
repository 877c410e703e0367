#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/ports/port_enums.h"

namespace orvane {

// One web source of an answer, as the answer card lists it.
struct OverlayAnswerSource {
  QString title;
  QString url;
  QString domain;

  bool operator==(const OverlayAnswerSource&) const = default;
};

// The part of an agent answer that the overlay's answer card shows. The overlay port does not
// depend on the agent client; whoever presents an answer copies these fields into it.
struct OverlayAgentAnswer {
  QString id;
  QString question;
  QString text;
  // "routing", "direct" or "web".
  QString mode;
  AnswerStatus status = AnswerStatus::pending;
  QList<OverlayAnswerSource> sources;
  // Message key naming why the answer failed or was cancelled.
  std::optional<QString> errorKey;
  // A failed or cancelled answer can be recovered by replaying its request.
  bool recoverable = false;

  bool operator==(const OverlayAgentAnswer&) const = default;
};

}  // namespace orvane
