/*
 * Turns recorder states, entries, widths and times into plain values the home page can apply. The
 * functions keep no state and do not call one another. The two recorder functions branch on the
 * variant's type and return flags or message keys, so wiring the taps and looking up the texts
 * stay with the caller. Day limits follow the system's local time zone.
 */
#include "ui/features/home/home_layout.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace orvane {

std::optional<TrackWidths> trackWidths(qreal available, qreal meetingMin, qreal meetingNatural,
                                       qreal todoMin, qreal todoNatural) {
  // NaN fails every comparison below and would end up as NaN widths, so it has to leave here.
  if (!std::isfinite(available))
    return TrackWidths{meetingNatural, todoNatural};
  const qreal spare = available - kShortcutTrackGap - meetingMin - todoMin;
  if (spare < 0)
    return std::nullopt;
  const qreal wanted = (meetingNatural - meetingMin) + (todoNatural - todoMin);
  if (spare >= wanted)
    return TrackWidths{meetingNatural, todoNatural};
  // With 500 available, minimums 180 and 200 and naturals 300 and 260, spare is 80 and wanted 180.
  // The meeting row gets 80 * 120 / 180 = 53.3 of it, the to-do row the rest, so both widths plus
  // the gap add up to 500.
  const qreal meetingShare = wanted > 0 ? spare * (meetingNatural - meetingMin) / wanted : 0;
  return TrackWidths{meetingMin + meetingShare, todoMin + (spare - meetingShare)};
}

ShortcutRowActions shortcutRowActions(const RecorderState& recorder) {
  return std::visit(
      [](const auto& s) -> ShortcutRowActions {
        using S = std::decay_t<decltype(s)>;
        // While recording, only the row of the running mode keeps its action; a paused recorder
        // leaves just the meeting row.
        if constexpr (std::is_same_v<S, RecorderIdle> || std::is_same_v<S, RecorderFailed>)
          return {true, true};
        else if constexpr (std::is_same_v<S, RecorderRecording>)
          return {s.mode == RecordingMode::singleSpeaker, s.mode == RecordingMode::multiSpeaker};
        else if constexpr (std::is_same_v<S, RecorderPaused>)
          return {false, true};
        else
          return {false, false};
      },
      recorder);
}

std::optional<QString> homeStatusKey(const RecorderState& recorder) {
  return std::visit(
      [](const auto& s) -> std::optional<QString> {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, RecorderFailed>)
          return QStringLiteral("homeStatusFailed");
        else if constexpr (std::is_same_v<S, RecorderProcessing>)
          return QStringLiteral("homeStatusProcessing");
        else if constexpr (std::is_same_v<S, RecorderPaused>)
          return QStringLiteral("recordingPausedStatus");
        else if constexpr (std::is_same_v<S, RecorderRecording>)
          return s.mode == RecordingMode::singleSpeaker ? QStringLiteral("homeStatusListening")
                                                        : QStringLiteral("homeStatusRecording");
        else
          return std::nullopt;
      },
      recorder);
}

QList<EntryItem> homeTodayEntries(const QList<EntryItem>& entries, Instant now) {
  const QDate today = toDateTime(now).toLocalTime().date();
  QList<EntryItem> today_entries;
  for (const EntryItem& entry : entries) {
    if (!entry.isDeleted() && toDateTime(entry.createdAt).toLocalTime().date() == today)
      today_entries << entry;
  }
  // Stable, so entries with the same creation time keep their order from the input.
  std::stable_sort(
      today_entries.begin(), today_entries.end(),
      [](const EntryItem& a, const EntryItem& b) { return a.createdAt > b.createdAt; });
  return today_entries;
}

QString captureSourceKey(const QString& source) {
  if (source == QLatin1String("voiceAgent"))
    return QStringLiteral("captureSourceVoice");
  if (source == QLatin1String("manual"))
    return QStringLiteral("captureSourceManual");
  if (source == QLatin1String("agentAnswer"))
    return QStringLiteral("captureSourceAgent");
  if (source == QLatin1String("meeting"))
    return QStringLiteral("captureSourceMeeting");
  return QStringLiteral("captureSourceImported");
}

Logger homeLog() {
  return Logger(QStringLiteral("orvane.home"));
}

Millis delayToNextMinute(Instant now) {
  // At 15.25 s past the minute 44.75 s are left; exactly on the minute the result is a full 60 s,
  // not 0.
  const auto sinceMinute =
      std::chrono::duration_cast<Duration>(now.time_since_epoch()) % std::chrono::minutes(1);
  const auto left = std::chrono::minutes(1) - sinceMinute;
  // Round up so that the timer never fires just before the minute.
  return std::chrono::ceil<Millis>(left);
}

}  // namespace orvane
