/*
 * Turns recorder state, permissions, dictation choices and vocabulary counts into flags, message
 * keys and finished texts, without touching a widget. The central step is dictationRows(), which
 * combines provider, stored mode, polish level and cloud availability into one value whose texts
 * are still keys. The functions that take an AppL10n turn keys into text. The recorder questions
 * all read the same variant and differ in whether the recording mode counts.
 */
#include "ui/features/voice_input/voice_input_page_logic.h"

namespace orvane {

namespace {

QString key(const char* name) {
  return QString::fromLatin1(name);
}

// Gives the mode if the recorder holds a T, otherwise nothing. Callers compare the result directly
// with a RecordingMode, which is false for an empty optional, so they need no separate check.
template <typename T>
std::optional<RecordingMode> modeOf(const RecorderState& recorder) {
  if (const auto* s = std::get_if<T>(&recorder))
    return s->mode;
  return std::nullopt;
}

// There is no default case, so compilers that check enum switches can point out a new level. The
// high level leaves the switch and shares the final return, which also covers a value outside the
// enum.
QString polishDetailKey(VoiceInputPolishLevel level) {
  switch (level) {
    case VoiceInputPolishLevel::off:
      return key("polishOffDetail");
    case VoiceInputPolishLevel::medium:
      return key("polishMediumDetail");
    case VoiceInputPolishLevel::high:
      break;
  }
  return key("polishHighDetail");
}

// dictationRows() calls this only for the server provider when the cloud does not stream. The
// streaming case is listed to complete the switch, and in practice the pending text stands for
// unknown.
QString cloudDisplayDetailKey(CloudVoiceAvailability cloud) {
  switch (cloud) {
    case CloudVoiceAvailability::batch:
      return key("voiceDisplayCloudStandard");
    case CloudVoiceAvailability::unavailable:
      return key("errorCloudRecognitionUnavailable");
    case CloudVoiceAvailability::unknown:
    case CloudVoiceAvailability::streaming:
      break;
  }
  return key("voiceDisplayCloudPending");
}

}  // namespace

VoiceRecognitionMode recognitionModeOf(VoiceInputASRProvider provider) {
  return provider == VoiceInputASRProvider::server ? VoiceRecognitionMode::cloud
                                                   : VoiceRecognitionMode::local;
}

// Not a full inverse of recognitionModeOf(): that maps every provider except server to local,
// while this always answers local with localZEPHNative.
VoiceInputASRProvider providerOf(VoiceRecognitionMode mode) {
  return mode == VoiceRecognitionMode::cloud ? VoiceInputASRProvider::server
                                             : VoiceInputASRProvider::localZEPHNative;
}

// The recorder holds one alternative at a time, so the mode comes from either recording or
// processing. When idle or failed it is empty and therefore not equal to singleSpeaker.
bool isStageLive(const RecorderState& recorder) {
  const auto mode = modeOf<RecorderRecording>(recorder).has_value()
                        ? modeOf<RecorderRecording>(recorder)
                        : modeOf<RecorderProcessing>(recorder);
  return mode == RecordingMode::singleSpeaker;
}

// Processing gives false even for a dictation, because only the recording alternative is asked for
// its mode. A recording in another mode gives false as well.
bool dictationToggleEnabled(const RecorderState& recorder) {
  if (std::holds_alternative<RecorderIdle>(recorder) ||
      std::holds_alternative<RecorderFailed>(recorder))
    return true;
  return modeOf<RecorderRecording>(recorder) == RecordingMode::singleSpeaker;
}

bool isRecordingOrProcessing(const RecorderState& recorder) {
  return std::holds_alternative<RecorderRecording>(recorder) ||
         std::holds_alternative<RecorderProcessing>(recorder);
}

// The flags come first because the later fields and keys depend on them. For example, server, high
// and batch give cloudStreams false and cloudAnswersInBatch true, and with them the keys
// polishHighDetail, voiceRecognitionCloudBatchDetail and voiceDisplayCloudStandard.
DictationRows dictationRows(const DictationChoices& choices) {
  DictationRows rows;
  // An availability that is still unknown counts as not streaming.
  rows.cloudStreams = choices.cloud == CloudVoiceAvailability::streaming;
  rows.livePolishAvailable = canUseLivePolish(rows.cloudStreams, choices.level, choices.provider);
  rows.effectiveMode = resolveProcessingMode(false, choices.level, choices.provider,
                                             choices.storedMode, rows.cloudStreams);
  rows.cloudAnswersInBatch = choices.provider == VoiceInputASRProvider::server &&
                             choices.cloud == CloudVoiceAvailability::batch;
  rows.recognition = recognitionModeOf(choices.provider);
  rows.polishDetailKey = polishDetailKey(choices.level);
  // Batch must be tested before cloud: it implies the server provider, so the plain cloud test
  // would also match and hide the batch text.
  if (rows.cloudAnswersInBatch)
    rows.recognitionDetailKey = key("voiceRecognitionCloudBatchDetail");
  else if (rows.recognition == VoiceRecognitionMode::cloud)
    rows.recognitionDetailKey = key("voiceRecognitionCloudDetail");
  else
    rows.recognitionDetailKey = key("voiceRecognitionLocalDetail");
  // With local recognition or a streaming cloud, the polish level and the effective mode explain
  // the display row; level off is tested first and wins whatever the mode. Otherwise the cloud's
  // availability is the reason to show.
  if (choices.provider != VoiceInputASRProvider::server || rows.cloudStreams) {
    if (choices.level == VoiceInputPolishLevel::off)
      rows.displayDetailKey = key("voiceDisplayPolishOff");
    else if (rows.effectiveMode == VoiceInputProcessingMode::livePolish)
      rows.displayDetailKey = key("voiceDisplayLiveDetail");
    else
      rows.displayDetailKey = key("voiceDisplayStandardDetail");
  } else {
    rows.displayDetailKey = cloudDisplayDetailKey(choices.cloud);
  }
  return rows;
}

QString recognitionDetail(const AppL10n& l10n, const DictationRows& rows, bool busy) {
  QString detail = l10n.string(rows.recognitionDetailKey);
  if (busy)
    detail += u' ' + l10n.string(key("voiceRecognitionNextRecording"));
  return detail;
}

// For example, 5 saved and 5 active terms give one number before the general detail, 120 saved and
// 100 active give both numbers, and 3 saved with 0 active give the general detail alone.
QString keywordsDetail(const AppL10n& l10n, qsizetype termCount, qsizetype activeCount) {
  const QString detail = l10n.string(key("voiceHotwordsDetail"));
  // No count of terms that are not used: none used (blank ones only), or fewer than saved.
  if (termCount <= 0 || activeCount <= 0)
    return detail;
  if (activeCount < termCount)
    return l10n.lookup(key("uiDSavedTermsTheDMostRecentlyAddedAreUsed"),
                       {{key("termCount"), qint64(termCount)},
                        {key("activeTermCount"), qint64(activeCount)}}) +
           u' ' + detail;
  return l10n.lookup(key("uiDSavedTermsAreUsedAsTranscriptionHotwords"),
                     {{key("termCount"), qint64(termCount)}}) +
         u' ' + detail;
}

// Takes the first match and compares no dates, so it depends on the order of the list. The result
// points into the caller's list.
const HistoryRecord* latestDictation(const QList<HistoryRecord>& history) {
  for (const HistoryRecord& record : history)
    if (record.mode == RecordingMode::singleSpeaker)
      return &record;
  return nullptr;
}

// Every status other than authorized counts as missing. If both permissions are missing, only the
// microphone is reported, and accessibility follows once the microphone is authorized.
PermissionBannerKind permissionBannerFor(const PermissionState& permissions) {
  if (permissions.microphone != PermissionStatus::authorized)
    return PermissionBannerKind::microphone;
  if (permissions.accessibility != PermissionStatus::authorized)
    return PermissionBannerKind::accessibility;
  return PermissionBannerKind::none;
}

// An empty name is treated like no shortcut, so the sentence is not built with a gap where the
// keys belong.
QString idleSubtitle(const AppL10n& l10n, const std::optional<QString>& shortcut) {
  if (!shortcut || shortcut->isEmpty())
    return l10n.string(key("uiRecordFromTheMenuBarPickHowOrvaneShouldPolish"));
  return l10n.lookup(key("voiceIdleSubtitle"), {{key("shortcut"), *shortcut}});
}

// sceneName is ignored when polishing is off. Otherwise a scene named Email gives "Style: Email"
// outside Chinese, which then fills the style argument of the message. The Chinese prefix ends in
// a full-width colon and so has no space after it.
QString listeningSubtitle(const AppL10n& l10n, VoiceInputPolishLevel level,
                          const QString& sceneName) {
  QString style;
  if (level == VoiceInputPolishLevel::off)
    style = l10n.string(key("uiPolishOff"));
  else
    style =
        (isChinese(l10n.localizations()) ? QStringLiteral("风格：") : QStringLiteral("Style: ")) +
        sceneName;
  return l10n.lookup(key("voiceListeningSubtitle"), {{key("style"), style}});
}

}  // namespace orvane
