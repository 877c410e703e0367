#pragma once

#include <QString>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/util/instant.h"

namespace orvane {

// What a finished quick capture created, as the overlay shows it: the entry's text as title,
// when it was completed, and for a task or reminder its due time and due date
// ("YYYY-MM-DD").
struct CaptureCompletion {
  CaptureCompletionKind kind = CaptureCompletionKind::record;
  QString title;
  Instant completedAt;
  std::optional<Instant> dueTime;
  std::optional<QString> dueDate;

  bool operator==(const CaptureCompletion&) const = default;
};

}  // namespace orvane
