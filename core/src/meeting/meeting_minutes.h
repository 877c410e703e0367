#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace orvane {

// The minutes of a meeting: a title, a summary and the to-dos. `isModelGenerated` is true when
// the service wrote them.
struct MeetingMinutes {
  QString title;
  QString summary;
  QStringList todos;
  bool isModelGenerated = false;

  // No title, summary or to-dos, not model-generated.
  static MeetingMinutes empty() { return {}; }

  // {"title", "summary", "todos", "is_model_generated"}.
  nlohmann::ordered_json toJson() const;
  // "MeetingMinutes(<title>)".
  QString toString() const { return QStringLiteral("MeetingMinutes(") + title + u')'; }

  bool operator==(const MeetingMinutes&) const = default;
};

size_t qHash(const MeetingMinutes& minutes, size_t seed = 0) noexcept;

}  // namespace orvane
