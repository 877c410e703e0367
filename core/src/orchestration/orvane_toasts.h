#pragma once

#include <QString>
#include <functional>

#include "core/src/history/managed_audio.h"
#include "core/src/orchestration/toast_item.h"
#include "core/src/ports/port_enums.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// The application's standard toasts. Each factory builds a fresh toast; the display times are
// what the callers pass to ToastCenter::present (the session-expired toast takes the default).
struct OrvaneToasts {
  static constexpr Millis kMeetingBlockedByDictationTime{4000};
  static constexpr Millis kMeetingNoSpeechTime{5000};
  static constexpr Millis kMeetingSavedTime{8000};
  static constexpr Millis kMeetingTooShortTime{5000};
  static constexpr Millis kMeetingStreamFallbackTime{6000};
  static constexpr Millis kShortcutsOffForThisLaunchTime{8000};
  static constexpr Millis kCaptureBlockedByEscapeHatchTime{6000};
  static constexpr Millis kShortcutsRecoveredFromCorruptionTime{8000};
  static constexpr Millis kShortcutsPartiallyUnavailableTime{8000};
  static constexpr Millis kHistoryDeletedTime{4000};
  static constexpr Millis kDiagnosticsExportedTime{5000};
  // Long enough to read a path and pick the action; also for what another program's writes to
  // the history made the program do.
  static constexpr Millis kHistoryPartlyUnreadableTime{20000};

  static ToastItem meetingBlockedByDictation();
  static ToastItem meetingNoSpeech();
  // The meeting was saved and is being transcribed; the action opens its record.
  static ToastItem meetingTranscribing(double durationSeconds, std::function<void()> open);
  // The meeting was transcribed; the action opens its record.
  static ToastItem meetingSaved(double durationSeconds, std::function<void()> open);
  static ToastItem meetingTooShort();
  static ToastItem meetingStreamFallback();
  // Shortcuts are off: by the kill switch (`killSwitchEngaged`) or for this launch only.
  static ToastItem shortcutsOffForThisLaunch(bool killSwitchEngaged, HostPlatform platform);
  static ToastItem captureBlockedByEscapeHatch(bool killSwitchEngaged, HostPlatform platform);
  static ToastItem shortcutsRecoveredFromCorruption();
  static ToastItem shortcutsPartiallyUnavailable();
  // A record was deleted; the message tells what became of its recording.
  static ToastItem historyDeleted(HistoryAudioDeletionResult outcome);
  // Names the exported bundle by the last component of its path.
  static ToastItem diagnosticsExported(const QString& bundlePath);
  static ToastItem sessionExpired();
  // The history file could be read only in part: `kept` records were kept. A path is too long
  // for a toast: the action (when given) shows the file as it was in the file manager, and the
  // log names it.
  static ToastItem historyPartlyUnreadable(qsizetype kept, qsizetype skipped,
                                           std::function<void()> reveal);
  // Another program left a history file holding records the list lacks: it was set aside
  // before the list went over it; the action (when given) shows the copy.
  static ToastItem historyCopiedAside(std::function<void()> reveal);
  // Another program keeps writing the history file: the program stopped answering it.
  static ToastItem historyWrittenElsewhere();

  // Whole minutes of a saved meeting: the seconds rounded (halves away from zero), divided by
  // 60 without the remainder, at least 1.
  static qint64 meetingSavedMinutes(double durationSeconds);
};

}  // namespace orvane
