#pragma once

#include <QString>

#include "core/src/history/history_record.h"
#include "core/src/meeting/meeting_minutes_template.h"

namespace orvane {

// What a meeting's minutes area shows, the first rule that applies winning: minutes being
// generated, then a transcription still running, a failed transcription, failed minutes, and
// otherwise the content.
enum class MinutesStatusState {
  generating,
  waitingForTranscript,
  transcriptionFailed,
  failed,
  content
};

MinutesStatusState minutesStatusState(const HistoryRecord& record);

// The template a record's minutes show under: an unknown stored value as general, a retired one
// (general stays general) as actions.
MeetingMinutesTemplate shownMinutesTemplate(const QString& storedTemplate);
// The shown template's name key and symbol.
QString shownTemplateNameKey(MeetingMinutesTemplate shown);
QString shownTemplateSymbol(MeetingMinutesTemplate shown);

// The inline options show at once for minutes never started, or while the user opened them.
bool minutesOptionsShow(const HistoryRecord& record, bool optionsOpen);
// Generating or regenerating is possible once transcribed and while no minutes are generated.
bool canGenerateMinutes(const HistoryRecord& record);

// The status card's title and text keys (or resolved stored error) for a state other than
// content; `todoTab` picks the to-do wording.
struct MinutesStatusCopy {
  QString titleKey;
  // A message key, or a stored error already resolved: shown through the lookup either way.
  QString text;
  bool spinner = false;
};
MinutesStatusCopy minutesStatusCopy(const HistoryRecord& record, MinutesStatusState state,
                                    bool todoTab);

}  // namespace orvane
