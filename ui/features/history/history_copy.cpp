/*
 * Works out which text a copy button gives for a history record and which localization key titles
 * that button. Feed rows call feedCopyText(), which settles plain text or segments from the record
 * alone, while the detail view passes its tab, its own plain-text choice and live progress. The
 * functions keep no state and read only their arguments. An empty result means there is nothing to
 * copy.
 */
#include "ui/features/history/history_copy.h"

#include <QSet>
#include <QStringList>

#include "core/src/history/meeting_transcript_exporter.h"
#include "core/src/meeting/meeting_summary_formatter.h"
#include "core/src/meeting/meeting_todo_formatter.h"

namespace orvane {
namespace {

// Every segment, untrimmed: "[<range>] <speaker>: <text>".
QString segmentLines(const QList<SpeakerSegment>& segments) {
  QStringList lines;
  lines.reserve(segments.size());
  for (const SpeakerSegment& segment : segments)
    lines.append(u'[' + segment.timeRangeLabel() + QStringLiteral("] ") + segment.speakerId +
                 QStringLiteral(": ") + segment.text);
  return lines.join(u'\n');
}

}  // namespace

bool feedShowsPlainTextBody(const HistoryRecord& record) {
  return record.segments.isEmpty() || record.currentEdit().has_value();
}

QString historyCopyText(const HistoryRecord& record, bool plainText) {
  if (!record.isMeeting())
    return record.displayText();
  // Tested before the plain-text choice, so a meeting that is transcribing or has failed gives
  // empty text even when it still holds segments or an edit.
  if (record.meetingTranscriptionStatus != MeetingTranscriptionStatus::completed)
    return {};
  if (plainText)
    return record.displayText();
  return MeetingTranscriptExporter::text(record.segments);
}

QString feedCopyText(const HistoryRecord& record) {
  return historyCopyText(record, feedShowsPlainTextBody(record));
}

bool showsPlainTextBody(const HistoryRecord& record, bool editing,
                        std::optional<bool> rememberedChoice) {
  // Both cases override the remembered choice: without segments there are no speaker rows to show,
  // and editing works on plain text.
  if (record.segments.isEmpty() || editing)
    return true;
  if (rememberedChoice)
    return !*rememberedChoice;
  return record.latestEdit().has_value();
}

QString detailCopyText(const HistoryRecord& record, HistoryTab tab, bool plainText,
                       const MeetingTranscriptionProgress* progress) {
  switch (tab) {
    case HistoryTab::polished:
      return record.displayText();
    case HistoryTab::transcript:
      if (progress && !progress->text.isEmpty())
        return progress->text;
      // Reached only without live text. The segment form here comes from segmentLines(), not from
      // the exporter that historyCopyText() uses.
      if (plainText)
        return record.displayText();
      return segmentLines(record.segments);
    case HistoryTab::summary:
      if (record.summary.isEmpty())
        return {};
      return meeting_summary_formatter::formatted(record.summary);
    case HistoryTab::todos: {
      QStringList lines;
      for (const QString& todo : meeting_todo_formatter::normalizedTodos(record.todos))
        lines.append(QStringLiteral("- ") + todo);
      return lines.join(u'\n');
    }
    case HistoryTab::raw:
      break;
  }
  return record.rawTranscript;
}

QString copyActionTitleKey(const HistoryRecord& record) {
  if (record.isMeeting() || polishedTabIsTranscript(record))
    return QStringLiteral("uiCopyTranscript");
  return QStringLiteral("uiCopyPolishedText");
}

QString copyTitleKeyForTab(const HistoryRecord& record, HistoryTab tab) {
  switch (tab) {
    case HistoryTab::polished:
      return copyActionTitleKey(record);
    case HistoryTab::transcript:
      return QStringLiteral("uiCopyTranscript");
    case HistoryTab::summary:
      return QStringLiteral("uiCopyMeetingMinutes");
    case HistoryTab::todos:
      return QStringLiteral("uiCopyToDos");
    case HistoryTab::raw:
      break;
  }
  return QStringLiteral("uiCopyRawTranscript");
}

qsizetype speakerCount(const HistoryRecord& record) {
  // A set counts a returning speaker once: segments by A, B and A give 2.
  QSet<QString> speakers;
  for (const SpeakerSegment& segment : record.segments)
    speakers.insert(segment.speakerId);
  return speakers.size();
}

}  // namespace orvane
