/*
 * Renders a gathered report as plain text in a fixed order, and supplies the duration and
 * minutes-error wording that the report and the bundle's app info use as well. The text is built
 * from the given report alone, with no look at live state. An absent duration, error or list is
 * written as a word rather than left out, so its labelled line or heading stays in place.
 */
#include "core/src/orchestration/diagnostics_summary.h"

#include "core/src/diagnostics/diagnostics_app_info.h"
#include "core/src/util/elapsed_label.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

namespace {

QString orUnknown(const QString& text) {
  return text.isEmpty() ? QStringLiteral("unknown") : text;
}

// An empty list still prints its heading, followed by "none"; two entries print as the heading and
// two lines.
void appendList(QString& out, const QString& heading, const QStringList& lines) {
  out += heading + u'\n';
  if (lines.isEmpty()) {
    out += QStringLiteral("none\n");
    return;
  }
  for (const QString& line : lines)
    out += line + u'\n';
}

}  // namespace

QString DiagnosticsSummary::durationLabel(std::optional<Duration> duration) {
  if (!duration)
    return QStringLiteral("uiOff");
  return elapsedClockLabel(*duration);
}

QString DiagnosticsSummary::firstMeetingMinutesError(const QList<HistoryRecord>& records) {
  for (const HistoryRecord& record : records) {
    // A failed record without an error text is passed over, and the search goes on to the next
    // one.
    if (record.meetingMinutesStatus == MeetingMinutesStatus::failed &&
        !record.meetingMinutesError.isEmpty())
      return record.meetingMinutesError;
  }
  return QStringLiteral("none");
}

QString DiagnosticsSummary::build(const DiagnosticsReportData& r) {
  QString out;
  const auto line = [&out](const QString& text) { out += text + u'\n'; };
  line(QStringLiteral("Orvane Diagnostics"));
  // Version "1.2", build "34" and an empty commit give "Build: 1.2 (34) unknown".
  line(QStringLiteral("Build: ") + orUnknown(r.build.version) + QStringLiteral(" (") +
       orUnknown(r.build.build) + QStringLiteral(") ") + orUnknown(r.build.commit));
  line(QStringLiteral("Recorder state: ") + r.recorderState);
  // This field is a plain Duration, so it reaches durationLabel as a present value: zero prints as
  // "00:00", not as "uiOff".
  line(QStringLiteral("Active recording elapsed: ") + durationLabel(r.recordingElapsed));
  line(QStringLiteral("Shortcut monitor: ") + r.shortcutMonitorState);
  line(QStringLiteral("Voice Input shortcut: ") + r.voiceInputShortcut);
  line(QStringLiteral("Meeting shortcut: ") + r.meetingShortcut);
  line(QStringLiteral("Secure input active: no"));
  line(QStringLiteral("Microphone: ") + toWireName(r.permissions.microphone));
  line(QStringLiteral("Accessibility: ") + toWireName(r.permissions.accessibility));
  line(QStringLiteral("Input Monitoring: ") + toWireName(r.permissions.inputMonitoring));
  line(QStringLiteral("Speech client: ") + r.speechClient);
  line(QStringLiteral("Voice Input ASR provider: ") + r.providerLabel);
  line(QStringLiteral("Voice Input ASR model: ") + r.modelLabel);
  line(QStringLiteral("Local ZEPH URL: ") + r.localRecognitionUrl);
  line(QStringLiteral("Text optimization client: ") + r.textOptimizer);
  // Masked as in app-info.json: the summary is copied and exported too.
  line(QStringLiteral("Account: ") + maskPhoneNumbersIn(r.accountState));
  line(QStringLiteral("Meeting delivery: ") + r.meetingDelivery);
  line(QStringLiteral("Last meeting minutes error: ") + r.firstMeetingMinutesError);
  // The three limits here are literal text, not report values, so a limit changed elsewhere in the
  // program does not change them.
  line(QStringLiteral("Voice Input ASR timeout: 30s"));
  line(QStringLiteral("Voice Input paste fallback timeout: 8s"));
  line(QStringLiteral("Voice Input stop grace: 350ms"));
  line(QStringLiteral("Meeting max duration: ") + durationLabel(r.meetingMaxDuration));
  line(QStringLiteral("Last voice input latency: ") + r.lastLatencyReport);
  appendList(out, QStringLiteral("Recent voice input runs:"), r.recentVoiceInputRuns);
  appendList(out, QStringLiteral("Recent meeting stream fallbacks:"), r.recentMeetingFallbacks);
  // Only an absent error reads "none"; a present but empty one leaves nothing after the label.
  line(QStringLiteral("Last error: ") + r.lastErrorText.value_or(QStringLiteral("none")));
  line(QStringLiteral("History count: ") + QString::number(r.historyCount));
  return out;
}

}  // namespace orvane
