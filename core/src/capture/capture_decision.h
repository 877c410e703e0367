#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/capture/entry_item.h"
#include "core/src/util/instant.h"

namespace orvane {

// What a quick capture resolved to: its kind ("record", "task", "reminder",
// "needs_clarification" or "no_action"), its text and its times. It comes from the local
// phrase rules, from the service's capture resolver or from the voice agent.
class CaptureDecision {
 public:
  // `remindAt` is cut to the whole minute.
  CaptureDecision(QString content, QString kind, std::optional<Instant> dueAt = std::nullopt,
                  std::optional<QString> dueDate = std::nullopt,
                  std::optional<Instant> remindAt = std::nullopt);

  const QString& kind() const { return kind_; }
  const QString& content() const { return content_; }
  const std::optional<Instant>& dueAt() const { return dueAt_; }
  // "YYYY-MM-DD".
  const std::optional<QString>& dueDate() const { return dueDate_; }
  const std::optional<Instant>& remindAt() const { return remindAt_; }

  // A note, a to-do or a reminder.
  bool actionable() const;

  // The entry a capture with this id stores: a note for "record", otherwise a to-do with the
  // decision's times and, with a reminder time, a pending reminder. Source "voiceAgent".
  EntryItem entry(const QString& id, Instant now) const;

  // Reads the "result" object of the service (also the action of an agent answer); throws
  // CaptureFormatException.
  static CaptureDecision fromJson(const nlohmann::json& map);

  bool operator==(const CaptureDecision&) const = default;

 private:
  QString content_;
  QString kind_;
  std::optional<Instant> dueAt_;
  std::optional<QString> dueDate_;
  std::optional<Instant> remindAt_;
};

namespace capture_kind {
inline const QString record = QStringLiteral("record");
inline const QString task = QStringLiteral("task");
inline const QString reminder = QStringLiteral("reminder");
inline const QString needsClarification = QStringLiteral("needs_clarification");
inline const QString noAction = QStringLiteral("no_action");
}  // namespace capture_kind

}  // namespace orvane
