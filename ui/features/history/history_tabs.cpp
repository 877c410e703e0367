/*
 * Decides from a record's kind, texts and statuses which tabs it gets, which one opens first, how
 * they are titled and which actions are offered. The functions keep no state and change nothing,
 * so they can be called in any order and again after each change of the record.
 */
#include "ui/features/history/history_tabs.h"

#include "core/src/text/text_trimming.h"

namespace orvane {

QString historyTabId(HistoryTab tab) {
  switch (tab) {
    case HistoryTab::polished:
      return QStringLiteral("polished");
    case HistoryTab::transcript:
      return QStringLiteral("transcript");
    case HistoryTab::summary:
      return QStringLiteral("summary");
    case HistoryTab::todos:
      return QStringLiteral("todos");
    // The raw tab shares the final return, which also covers a value outside the enumeration.
    case HistoryTab::raw:
      break;
  }
  return QStringLiteral("raw");
}

QString historyTabTitleKey(HistoryTab tab) {
  switch (tab) {
    case HistoryTab::polished:
      return QStringLiteral("uiPolished");
    case HistoryTab::transcript:
      return QStringLiteral("uiTranscript");
    case HistoryTab::summary:
      return QStringLiteral("uiMeetingMinutes");
    case HistoryTab::todos:
      return QStringLiteral("uiTodos");
    case HistoryTab::raw:
      break;
  }
  return QStringLiteral("uiRaw");
}

QList<HistoryTab> historyTabsFor(const HistoryRecord& record) {
  if (record.isMeeting())
    return {HistoryTab::transcript, HistoryTab::summary, HistoryTab::todos, HistoryTab::raw};
  return {HistoryTab::polished, HistoryTab::raw};
}

bool polishedTabIsTranscript(const HistoryRecord& record) {
  // The comparison is exact, so a single trailing space makes the texts differ; two empty texts
  // count as equal.
  return record.optimizedText == record.rawTranscript;
}

QString tabTitleKey(const HistoryRecord& record, HistoryTab tab) {
  if (tab == HistoryTab::polished && polishedTabIsTranscript(record))
    return QStringLiteral("uiTranscript");
  return historyTabTitleKey(tab);
}

HistoryTab defaultTabFor(const HistoryRecord& record) {
  if (!record.isMeeting())
    return HistoryTab::polished;
  // Both conditions matter: completed minutes with an empty summary open the transcript instead.
  // Either result is among the tabs that historyTabsFor() lists for a meeting.
  if (record.meetingMinutesStatus == MeetingMinutesStatus::completed && !record.summary.isEmpty())
    return HistoryTab::summary;
  return HistoryTab::transcript;
}

bool canRetranscribe(const HistoryRecord& record, bool editing) {
  // Only the path is tested, not whether the file exists.
  return !editing && !record.audioFilePath.isEmpty() &&
         record.meetingTranscriptionStatus != MeetingTranscriptionStatus::transcribing &&
         record.meetingMinutesStatus != MeetingMinutesStatus::generating;
}

bool canExportTranscript(const HistoryRecord& record) {
  return !record.segments.isEmpty() &&
         record.meetingTranscriptionStatus == MeetingTranscriptionStatus::completed;
}

bool keptTranscriptAfterFailure(const HistoryRecord& record) {
  // A completed status together with an error text is what marks this case; either one alone gives
  // false.
  return record.isMeeting() &&
         record.meetingTranscriptionStatus == MeetingTranscriptionStatus::completed &&
         !record.meetingTranscriptionError.isEmpty();
}

bool hasUnsavedChange(const QString& baseline, const QString& draft) {
  // Only whitespace at the ends is ignored: "Hi" against " Hi " is no change, while a second space
  // between two words is one.
  return trimWhitespaceAndNewlines(draft) != trimWhitespaceAndNewlines(baseline);
}

}  // namespace orvane
