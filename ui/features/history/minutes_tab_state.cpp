/*
 * Turns a record's stored statuses, template and errors into what its minutes area shows: a state,
 * a template with its name and symbol, the wording of the status card, and whether the editor
 * appears and may save. The functions keep no state and touch no widgets, so the same record gives
 * the same answer. MinutesTab asks minutesOptionsShow() first and needs the state and its wording
 * just when the editor is hidden.
 */
#include "ui/features/history/minutes_tab_state.h"

namespace orvane {

MinutesStatusState minutesStatusState(const HistoryRecord& record) {
  if (record.meetingMinutesStatus == MeetingMinutesStatus::generating)
    return MinutesStatusState::generating;
  // The transcription is tested before failed minutes, so a record whose old minutes failed shows
  // the waiting card while it is being transcribed again.
  if (record.meetingTranscriptionStatus == MeetingTranscriptionStatus::transcribing)
    return MinutesStatusState::waitingForTranscript;
  if (record.meetingTranscriptionStatus == MeetingTranscriptionStatus::failed)
    return MinutesStatusState::transcriptionFailed;
  if (record.meetingMinutesStatus == MeetingMinutesStatus::failed)
    return MinutesStatusState::failed;
  // Minutes never started also end here once the transcription is completed; MinutesTab shows the
  // editor for them before it asks for a state.
  return MinutesStatusState::content;
}

MeetingMinutesTemplate shownMinutesTemplate(const QString& storedTemplate) {
  const std::optional<MeetingMinutesTemplate> known =
      meeting_minutes_template::fromRawValue(storedTemplate);
  if (!known)
    return MeetingMinutesTemplate::general;
  switch (*known) {
    case MeetingMinutesTemplate::general:
    case MeetingMinutesTemplate::brief:
    case MeetingMinutesTemplate::actions:
    case MeetingMinutesTemplate::topics:
    case MeetingMinutesTemplate::custom:
      return *known;
    // The retired templates leave the switch and map to actions, so no caller gets one back.
    case MeetingMinutesTemplate::projectSync:
    case MeetingMinutesTemplate::userInterview:
      break;
  }
  return MeetingMinutesTemplate::actions;
}

QString shownTemplateNameKey(MeetingMinutesTemplate shown) {
  switch (shown) {
    case MeetingMinutesTemplate::brief:
      return QStringLiteral("minutesTemplateBrief");
    case MeetingMinutesTemplate::actions:
      return QStringLiteral("minutesTemplateActions");
    case MeetingMinutesTemplate::topics:
      return QStringLiteral("minutesTemplateTopics");
    case MeetingMinutesTemplate::custom:
      return QStringLiteral("uiCustomTemplate");
    // General lands here, as would a retired value passed in without going through
    // shownMinutesTemplate().
    default:
      break;
  }
  return QStringLiteral("uiGeneralMinutes");
}

QString shownTemplateSymbol(MeetingMinutesTemplate shown) {
  return shown == MeetingMinutesTemplate::custom ? QStringLiteral("square.and.pencil")
                                                 : QStringLiteral("doc.text");
}

bool minutesOptionsShow(const HistoryRecord& record, bool optionsOpen) {
  return optionsOpen || record.meetingMinutesStatus == MeetingMinutesStatus::notStarted;
}

bool canGenerateMinutes(const HistoryRecord& record) {
  // Finished minutes may be generated again, but not while the transcription is in any state other
  // than completed.
  return record.meetingTranscriptionStatus == MeetingTranscriptionStatus::completed &&
         record.meetingMinutesStatus != MeetingMinutesStatus::generating;
}

MinutesStatusCopy minutesStatusCopy(const HistoryRecord& record, MinutesStatusState state,
                                    bool todoTab) {
  switch (state) {
    case MinutesStatusState::generating:
      return {QStringLiteral("uiGeneratingMeetingMinutes"),
              todoTab ? QStringLiteral("meetingBackgroundMinutesHint")
                      : QStringLiteral("meetingMinutesAutoRefreshHint"),
              true};
    case MinutesStatusState::waitingForTranscript:
      return {QStringLiteral("uiWaitingForMeetingTranscript"),
              QStringLiteral("meetingMinutesPrerequisiteHint"), false};
    case MinutesStatusState::transcriptionFailed:
      // A stored error wins over the generic message key, which fills in when the error is empty.
      return {QStringLiteral("uiMeetingTranscriptionFailed"),
              record.meetingTranscriptionError.isEmpty()
                  ? QStringLiteral("uiTranscriptionFailedTryAgainLater")
                  : record.meetingTranscriptionError,
              false};
    case MinutesStatusState::failed:
      return {todoTab ? QStringLiteral("uiTodoGenerationFailed")
                      : QStringLiteral("uiMeetingMinutesGenerationFailed"),
              record.meetingMinutesError.isEmpty()
                  ? QStringLiteral("uiGenerationFailedTryAgainLater")
                  : record.meetingMinutesError,
              false};
    case MinutesStatusState::content:
      break;
  }
  // The content state has no card, so callers check for it before using the copy.
  return {};
}

}  // namespace orvane
