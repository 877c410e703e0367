#pragma once

#include "core/src/meeting/meeting_minutes_client.h"

namespace orvane {

// Plain minutes made on the device: the first lines of the transcript as the summary and the
// lines that look like tasks as the to-dos. The options are not used.
class RuleBasedMeetingMinutesClient final : public MeetingMinutesClient {
 public:
  static constexpr qsizetype kSummaryLines = 5;
  static constexpr qsizetype kMaxTodos = 8;

  QCoro::Task<MeetingMinutes> generateMinutes(SpeechTextEnvelope envelope,
                                              MeetingMinutesGenerationOptions options) override;

  // The minutes of a source text.
  static MeetingMinutes minutesOf(const QString& source);
  // The line mentions one of the task markers ("todo", "需要", "负责", "明天", ...).
  static bool isLikelyTodo(const QString& line);
  // The text after the first ASCII colon, trimmed; the line itself without one. The colons of a
  // leading "[mm:ss-mm:ss]" time label do not count.
  static QString stripSpeakerPrefix(const QString& line);
};

}  // namespace orvane
