/*
 * Builds the texts of one history record's card. The meta line depends on the record's kind and
 * transcription status, while the summary is taken from a copy of the record whose stored
 * transcription error has first been turned into display text.
 */
#include "ui/kit/texts/record_card_texts.h"

#include "core/src/history/lumeth_stats.h"
#include "ui/kit/l10n/flow_l10n.h"
#include "ui/kit/texts/stored_errors.h"

namespace orvane {

HistoryCardCopy historyCardCopy(const HistoryRecord& record, const AppL10n& l10n) {
  const AppStatsLocalization stats(l10n);
  HistoryCardCopy copy;
  copy.title = l10n.recordTitle(record.displayTitle());
  // Meetings are tested first, so a meeting whose transcription failed still shows its duration,
  // or the general meeting label when it has none.
  if (record.isMeeting()) {
    copy.meta =
        LumethStats::durationLabel(record).value_or(l10n.string(QStringLiteral("uiMEETING")));
  } else if (record.meetingTranscriptionStatus == MeetingTranscriptionStatus::failed) {
    copy.meta = l10n.string(QStringLiteral("uiTranscriptionFailed"));  // a kept failed dictation
  } else if (record.meetingTranscriptionStatus == MeetingTranscriptionStatus::transcribing) {
    copy.meta = l10n.string(QStringLiteral("uiTranscribing"));
  } else {
    const qint64 words = LumethStats::wordCount(LumethStats::bestText(record, stats));
    copy.meta = l10n.lookup(QStringLiteral("uiDWords"), {{QStringLiteral("wordCount"), words}});
  }
  // A failed transcription's stored error may be a message key: shown in the current language.
  HistoryRecord shown = record;
  // The resolved text goes into the local copy before the snippet is made, so the caller's record
  // keeps its stored form.
  shown.meetingTranscriptionError =
      resolveStoredError(shown.meetingTranscriptionError, storedErrorLookup(l10n));
  copy.summary = LumethStats::summarySnippet(shown, stats);
  if (copy.summary.isEmpty()) {
    copy.summary = l10n.string(record.isMeeting() ? QStringLiteral("uiNoMeetingMinutesYet")
                                                  : QStringLiteral("uiNoTranscriptAvailable"));
  }
  copy.deleteLabel = l10n.string(QStringLiteral("uiDeleteHistoryRecord"));
  return copy;
}

}  // namespace orvane
