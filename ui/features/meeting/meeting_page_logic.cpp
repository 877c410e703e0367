/*
 * Turns one coordinator state into what the meeting page shows, without keeping any state between
 * calls. The small queries pick records out of the history and read the recorder variant;
 * meetingPageModel combines them into one model and settles which stage wins. The remaining
 * functions build localized texts from values passed in. Pointers in the results lead into the
 * history and the progress map of the given state, so the state must outlive them.
 */
#include "ui/features/meeting/meeting_page_logic.h"

#include "core/src/history/lumeth_stats.h"
#include "ui/features/meeting/minutes_template_names.h"

namespace orvane {

const HistoryRecord* latestMeeting(const QList<HistoryRecord>& history) {
  // The first match wins, so this gives the latest meeting only because the list is ordered newest
  // first.
  for (const HistoryRecord& record : history)
    if (record.isMeeting())
      return &record;
  return nullptr;
}

const HistoryRecord* streamingMeeting(const QList<HistoryRecord>& history,
                                      const MeetingTranscriptionProgressMap& progress) {
  if (progress.isEmpty())
    return nullptr;
  // Walking the history instead of the map makes the newest record win when several have progress.
  // An entry whose id is not in the history is ignored.
  for (const HistoryRecord& record : history)
    if (progress.contains(record.id))
      return &record;
  return nullptr;
}

const HistoryRecord* failedMeeting(const OrvaneCoordinatorState& state) {
  if (!std::holds_alternative<RecorderIdle>(state.recorderState))
    return nullptr;
  // Only the latest meeting is examined: an older failure behind a newer successful meeting gives
  // nullptr.
  const HistoryRecord* latest = latestMeeting(state.history.get());
  if (latest == nullptr || state.meetingTranscriptionProgress.get().contains(latest->id) ||
      latest->meetingTranscriptionStatus != MeetingTranscriptionStatus::failed)
    return nullptr;
  return latest;
}

bool isMeetingActive(const RecorderState& recorder) {
  // A recording in another mode ends here as false, so the paused check below is reached only when
  // nothing is being recorded.
  if (const auto* recording = std::get_if<RecorderRecording>(&recorder))
    return recording->mode == RecordingMode::multiSpeaker;
  return std::holds_alternative<RecorderPaused>(recorder);
}

bool meetingToggleEnabled(const RecorderState& recorder) {
  if (std::holds_alternative<RecorderProcessing>(recorder))
    return false;
  // A running meeting must stay enabled so that it can be finished. Idle and paused recorders fall
  // through to true.
  if (const auto* recording = std::get_if<RecorderRecording>(&recorder))
    return recording->mode == RecordingMode::multiSpeaker;
  return true;
}

MeetingPageModel meetingPageModel(const OrvaneCoordinatorState& state) {
  MeetingPageModel model;
  const QList<HistoryRecord>& history = state.history.get();
  const MeetingTranscriptionProgressMap& progress = state.meetingTranscriptionProgress.get();
  model.active = isMeetingActive(state.recorderState);
  model.paused = std::holds_alternative<RecorderPaused>(state.recorderState);
  model.streaming = streamingMeeting(history, progress);
  // streamingMeeting has already found this id in the map, so constFind cannot give the end
  // iterator here. A failure is looked up only when nothing is streaming.
  if (model.streaming != nullptr)
    model.progress = &*progress.constFind(model.streaming->id);
  else
    model.failed = failedMeeting(state);
  model.latest = latestMeeting(history);
  // The order sets the priority: recording a new meeting while an older one is transcribed gives
  // the active stage, though streaming and progress stay filled.
  if (model.active)
    model.stage = MeetingStage::active;
  else if (model.streaming != nullptr)
    model.stage = MeetingStage::processing;
  else if (model.failed == nullptr)
    model.stage = MeetingStage::idle;
  else
    model.stage = MeetingStage::failed;
  model.showsSettings = !model.active;
  return model;
}

QString meetingIdleSubtitle(const AppL10n& l10n, const QStringList& shortcutKeyCaps) {
  if (shortcutKeyCaps.isEmpty())
    return l10n.string(QStringLiteral("uiRecordAMeetingFromTheMenuBarWithSpeakerLabels"));
  return l10n.lookup(QStringLiteral("meetingIdleSubtitle"),
                     {{QStringLiteral("shortcut"), shortcutKeyCaps.join(QStringLiteral(" + "))}});
}

QString minutesTemplateLabel(const AppL10n& l10n, const MeetingMinutesGenerationOptions& options) {
  // The mapped value is used for both the name and the custom check, so the two cannot disagree.
  const MeetingMinutesTemplate shown =
      meeting_minutes_template::selectableValue(options.minutesTemplate);
  const QString name = l10n.string(minutesTemplateNameKey(shown));
  if (shown == MeetingMinutesTemplate::custom || options.rawInstructions.isEmpty())
    return name;
  return l10n.lookup(QStringLiteral("meetingTemplateSupplementLabel"),
                     {{QStringLiteral("templateName"), name}});
}

QString hotwordDetail(const AppL10n& l10n, qsizetype termCount) {
  const QString detail = l10n.string(QStringLiteral("voiceHotwordsDetail"));
  if (termCount <= 0)
    return detail;
  // One term takes the singular key and 2 or more the plural; zero or less has already returned
  // the plain detail.
  const QString key = termCount == 1
                          ? QStringLiteral("uiDSavedTermIsUsedAsATranscriptionHotword")
                          : QStringLiteral("uiDSavedTermsAreUsedAsTranscriptionHotwords");
  return detail + u' ' + l10n.lookup(key, {{QStringLiteral("termCount"), qint64(termCount)}});
}

QString lastMeetingMeta(const AppL10n& l10n, const HistoryRecord& record) {
  // The fallback word is looked up even when there is a duration, since value_or evaluates its
  // argument first.
  return LumethStats::durationLabel(record).value_or(l10n.string(QStringLiteral("uiMEETING")));
}

}  // namespace orvane
