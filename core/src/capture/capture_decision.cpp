/*
 * Turns a capture result in JSON into a checked decision, and a decision into an entry to store.
 * fromJson reads the fields through helpers that take null as absent and throw
 * CaptureFormatException on a wrong type, then checks them against each other, and only then
 * weighs the confidence. Malformed or contradictory input throws, while a well-formed but doubtful
 * capture comes back as needs_clarification. entry does not test actionable itself: whatever is
 * not a record becomes a to-do.
 */
#include "core/src/capture/capture_decision.h"

#include <QDate>
#include <QRegularExpression>
#include <chrono>
#include <cmath>

#include "core/src/api/rfc3339.h"
#include "core/src/capture/capture_format_exception.h"
#include "core/src/capture/reminder_time.h"

namespace orvane {
namespace {

// The pointer leads into `map`, so it is valid only while that object lives unchanged.
const nlohmann::json* member(const nlohmann::json& map, const char* key) {
  if (!map.is_object())
    return nullptr;
  const auto it = map.find(key);
  // A null value reads as an absent one.
  if (it == map.end() || it->is_null())
    return nullptr;
  return &*it;
}

// Absent and null give nullopt, but an empty string is a value; another type throws with the
// caller's `failure` text.
std::optional<QString> optionalText(const nlohmann::json& map, const char* key,
                                    const QString& failure) {
  const nlohmann::json* value = member(map, key);
  if (!value)
    return std::nullopt;
  if (!value->is_string())
    throw CaptureFormatException(failure);
  return QString::fromStdString(value->get<std::string>());
}

// "due_at" and "remind_at": with an explicit zone, else "Time zone is required".
std::optional<Instant> zonedTime(const nlohmann::json& map, const char* key) {
  const std::optional<QString> text =
      optionalText(map, key, QStringLiteral("Invalid capture result"));
  if (!text || text->isEmpty())
    return std::nullopt;
  // The zone is checked before the parse so that its absence gets its own message:
  // "2024-05-01T09:00:00" fails here, and with "+02:00" added it goes on to the parser.
  static const QRegularExpression zone(QStringLiteral("(Z|[+-][0-9][0-9]:[0-9][0-9])$"));
  if (!zone.match(*text).hasMatch())
    throw CaptureFormatException(QStringLiteral("Time zone is required"));
  const std::optional<Instant> time = tryParseRfc3339(*text, Rfc3339Fraction::accept);
  if (!time)
    throw CaptureFormatException(QStringLiteral("Invalid capture result"));
  return time;
}

bool isKnownKind(const QString& kind) {
  return kind == capture_kind::record || kind == capture_kind::task ||
         kind == capture_kind::reminder || kind == capture_kind::needsClarification ||
         kind == capture_kind::noAction;
}

}  // namespace

CaptureDecision::CaptureDecision(QString content, QString kind, std::optional<Instant> dueAt,
                                 std::optional<QString> dueDate, std::optional<Instant> remindAt)
    : content_(std::move(content)),
      kind_(std::move(kind)),
      dueAt_(dueAt),
      dueDate_(std::move(dueDate)),
      remindAt_(remindAt ? std::optional(reminderTimeAtMinute(*remindAt)) : std::nullopt) {}

bool CaptureDecision::actionable() const {
  return kind_ == capture_kind::record || kind_ == capture_kind::task ||
         kind_ == capture_kind::reminder;
}

EntryItem CaptureDecision::entry(const QString& id, Instant now) const {
  EntryItem item = EntryItem::make(id, content_, entry_source::voiceAgent, now);
  if (kind_ != capture_kind::record) {
    EntryTask task;
    task.dueAt = dueAt_;
    task.dueDate = dueDate_;
    if (remindAt_)
      task.reminder = EntryReminder{*remindAt_, EntryReminderStatus::pending, std::nullopt};
    item.task = std::move(task);
  }
  return item;
}

CaptureDecision CaptureDecision::fromJson(const nlohmann::json& map) {
  const QString invalid = QStringLiteral("Invalid capture result");
  const nlohmann::json* kindValue = member(map, "kind");
  if (!kindValue || !kindValue->is_string())
    throw CaptureFormatException(invalid);
  QString kind = QString::fromStdString(kindValue->get<std::string>());
  const QString content = optionalText(map, "content", invalid).value_or(QString());
  // A missing confidence stays 0, which turns an actionable kind into needs_clarification below.
  double confidence = 0;
  if (const nlohmann::json* value = member(map, "confidence")) {
    if (!value->is_number())
      throw CaptureFormatException(invalid);
    confidence = value->get<double>();
  }
  if (!isKnownKind(kind))
    throw CaptureFormatException(invalid);

  const std::optional<Instant> dueAt = zonedTime(map, "due_at");
  const std::optional<Instant> remindAt = zonedTime(map, "remind_at");

  const QString invalidDeadline = QStringLiteral("Invalid deadline");
  const std::optional<QString> dueDate = optionalText(map, "due_date", invalidDeadline);
  if (dueDate) {
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QDate date = QDate::fromString(*dueDate, QStringLiteral("yyyy-MM-dd"));
    // The pattern demands plain digits, and the date check rejects days such as 2024-02-30. A
    // due_date beside a due_at is refused as well. An empty due_date fails the pattern, whereas an
    // empty due_at counts as absent.
    if (!shape.match(*dueDate).hasMatch() || !date.isValid() ||
        date.toString(QStringLiteral("yyyy-MM-dd")) != *dueDate || dueAt)
      throw CaptureFormatException(invalidDeadline);
  }

  if ((kind == capture_kind::record && (dueAt || dueDate || remindAt)) ||
      (kind == capture_kind::task && remindAt))
    throw CaptureFormatException(QStringLiteral("Capture fields contradict the intent"));

  const bool actionableKind =
      kind == capture_kind::record || kind == capture_kind::task || kind == capture_kind::reminder;
  // Doubt is not an error: blank text, a confidence outside 0.75 to 1 or a reminder without its
  // time changes only the kind. A task at 0.74 becomes needs_clarification with its text and due
  // time kept; at 0.75 it stays a task. The contradiction check above needs the kind as it was
  // sent, so it comes first.
  if (actionableKind &&
      (content.trimmed().isEmpty() || !std::isfinite(confidence) || confidence < 0.75 ||
       confidence > 1 || (kind == capture_kind::reminder && !remindAt)))
    kind = capture_kind::needsClarification;

  optionalText(map, "message", invalid);  // checked, not kept
  return CaptureDecision(content, kind, dueAt, dueDate, remindAt);
}

}  // namespace orvane
