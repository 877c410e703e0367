#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/history/history_record.h"
#include "core/src/orchestration/permission_state.h"
#include "core/src/orchestration/recorder_state.h"
#include "core/src/voice/cloud_voice_availability.h"
#include "core/src/voice/voice_input_asr_provider.h"
#include "core/src/voice/voice_input_polish_level.h"
#include "core/src/voice/voice_input_processing_mode.h"
#include "ui/kit/l10n/app_l10n.h"

// What the dictation page shows, as pure functions of the published state and the two
// dictation preferences.
namespace orvane {

// The engine choice the page offers, in this order.
enum class VoiceRecognitionMode { local, cloud };

// `cloud` for the cloud provider, `local` for any other.
VoiceRecognitionMode recognitionModeOf(VoiceInputASRProvider provider);
// The provider a choice stores: the cloud, or the on-device engine.
VoiceInputASRProvider providerOf(VoiceRecognitionMode mode);

// A dictation is being recorded or processed.
bool isStageLive(const RecorderState& recorder);
// The action button acts while the recorder is idle or failed, or records a dictation.
bool dictationToggleEnabled(const RecorderState& recorder);
// Something is being recorded or processed, whatever its mode.
bool isRecordingOrProcessing(const RecorderState& recorder);

// The inputs of the four setting rows.
struct DictationChoices {
  VoiceInputASRProvider provider = VoiceInputASRProvider::server;
  VoiceInputProcessingMode storedMode = VoiceInputProcessingMode::livePolish;
  VoiceInputPolishLevel level = VoiceInputPolishLevel::high;
  CloudVoiceAvailability cloud = CloudVoiceAvailability::unknown;
};

// What the rows derive from the choices.
struct DictationRows {
  bool cloudStreams = false;
  // Also whether the display row is enabled.
  bool livePolishAvailable = false;
  VoiceInputProcessingMode effectiveMode = VoiceInputProcessingMode::standard;
  bool cloudAnswersInBatch = false;
  VoiceRecognitionMode recognition = VoiceRecognitionMode::cloud;
  QString polishDetailKey;
  QString recognitionDetailKey;
  QString displayDetailKey;
  bool operator==(const DictationRows&) const = default;
};

DictationRows dictationRows(const DictationChoices& choices);

// The recognition row's detail, with the note that changes wait for the next recording while
// something is recorded or processed.
QString recognitionDetail(const AppL10n& l10n, const DictationRows& rows, bool busy);
// The keywords row's detail, after the number of saved terms when there is at least one, and
// how many of them recognition uses (`activeCount`) when that is fewer.
QString keywordsDetail(const AppL10n& l10n, qsizetype termCount, qsizetype activeCount);

// The newest dictation of the history (newest first), or none. Valid while the list is held.
const HistoryRecord* latestDictation(const QList<HistoryRecord>& history);

// The banner the page raises about a missing permission; the microphone comes first.
enum class PermissionBannerKind { none, microphone, accessibility };
PermissionBannerKind permissionBannerFor(const PermissionState& permissions);

// The idle subtitle: how to dictate with the shortcut (in bold), or from the menu bar when it
// is unbound.
QString idleSubtitle(const AppL10n& l10n, const std::optional<QString>& shortcut);
// The live subtitle: "Listening · " and the polish style ("Polish off", or the writing scene's
// name behind the style prefix of the interface language).
QString listeningSubtitle(const AppL10n& l10n, VoiceInputPolishLevel level,
                          const QString& sceneName);

}  // namespace orvane
