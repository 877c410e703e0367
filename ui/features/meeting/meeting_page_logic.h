#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/src/history/history_record.h"
#include "core/src/history/meeting_transcription_progress.h"
#include "core/src/meeting/meeting_minutes_generation_options.h"
#include "core/src/orchestration/orvane_coordinator_state.h"
#include "ui/kit/l10n/app_l10n.h"

// What the meeting page shows, as pure functions of the published state. Records are returned
// by address into the state's history: valid while that state is held.
namespace orvane {

// The first section of the page.
enum class MeetingStage { active, processing, idle, failed };

// The newest meeting of the history (newest first), or none.
const HistoryRecord* latestMeeting(const QList<HistoryRecord>& history);
// The newest record of the history with an entry in the progress map, or none.
const HistoryRecord* streamingMeeting(const QList<HistoryRecord>& history,
                                      const MeetingTranscriptionProgressMap& progress);
// Only while the recorder is idle: the latest meeting when its transcription failed and it has
// no progress entry; otherwise none.
const HistoryRecord* failedMeeting(const OrvaneCoordinatorState& state);

// A meeting is being recorded or paused.
bool isMeetingActive(const RecorderState& recorder);
// Whether the start and finish buttons act: not while the recorder processes or records a
// dictation.
bool meetingToggleEnabled(const RecorderState& recorder);

// Everything the page derives from one state.
struct MeetingPageModel {
  MeetingStage stage = MeetingStage::idle;
  // The record transcribed by streaming and its progress; none when there is none.
  const HistoryRecord* streaming = nullptr;
  const MeetingTranscriptionProgress* progress = nullptr;
  const HistoryRecord* failed = nullptr;
  const HistoryRecord* latest = nullptr;
  bool active = false;
  bool paused = false;
  // The meeting settings follow the stage while no meeting is being recorded.
  bool showsSettings = true;
};

// Active first; else processing of the streaming meeting; else idle unless a meeting failed.
MeetingPageModel meetingPageModel(const OrvaneCoordinatorState& state);

// Texts of the page.
// The idle subtitle: how to start with the meeting shortcut, or from the menu bar without one.
QString meetingIdleSubtitle(const AppL10n& l10n, const QStringList& shortcutKeyCaps);
// The default template's name (a retired one shows as actions), with the supplement suffix
// when a built-in template has instructions.
QString minutesTemplateLabel(const AppL10n& l10n, const MeetingMinutesGenerationOptions& options);
// The hot-word row's detail, with the number of key terms when there is at least one.
QString hotwordDetail(const AppL10n& l10n, qsizetype termCount);
// The footer's meta: the meeting's duration, or the word for a meeting under one second.
QString lastMeetingMeta(const AppL10n& l10n, const HistoryRecord& record);

}  // namespace orvane
