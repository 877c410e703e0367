/*
 * Builds the standard toasts as values: message first, then title, then an optional action label
 * with its callback. Apart from an exported file name, texts are localization keys with arguments,
 * so no wording is fixed here. The factories keep no state and show nothing; the caller presents
 * the returned toast with the matching display time. Small helpers choose the shortcuts-off
 * message and work out the minutes of a meeting, so toasts on the same subject agree.
 */
#include "core/src/orchestration/orvane_toasts.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// The name is read as Latin-1, so keys must stay within that character set. Arguments are matched
// by name, and numbers are passed as qint64.
LocalizedMessage key(const char* name, LocalizedArgs args = {}) {
  return LocalizedMessage::keyed(QString::fromLatin1(name), std::move(args));
}

// The message of a shortcuts-off notice. Only Windows keeps the kill switch in a file.
LocalizedMessage shortcutsOffMessage(bool killSwitchEngaged, HostPlatform platform) {
  // Tested before the platform, which matters only when the kill switch is engaged: (false,
  // windows) gives the this-launch message, (true, windows) the file message, and (true, any other
  // platform) the setting message.
  if (!killSwitchEngaged)
    return key("shortcutDisabledForLaunchMessage");
  return platform == HostPlatform::windows ? key("shortcutDisabledByFileMessage")
                                           : key("shortcutDisabledBySettingMessage");
}

}  // namespace

ToastItem OrvaneToasts::meetingBlockedByDictation() {
  return ToastItem(key("meetingBlockedByDictationMessage"), key("uiVoiceInputIsActive"));
}

ToastItem OrvaneToasts::meetingNoSpeech() {
  return ToastItem(key("uiNoSpeechWasRecognizedInThatMeetingSoItWasn"), key("uiRecordingIgnored"));
}

ToastItem OrvaneToasts::meetingTranscribing(double durationSeconds, std::function<void()> open) {
  return ToastItem(key("uiDMinSavedToHistory",
                       {{QStringLiteral("durationMinutes"), meetingSavedMinutes(durationSeconds)}}),
                   key("uiTranscribingInBackground"), key("uiOpen"), std::move(open));
}

// Uses the same message key and minute calculation as meetingTranscribing(), so both toasts show
// the same length for the same duration; only the title differs.
ToastItem OrvaneToasts::meetingSaved(double durationSeconds, std::function<void()> open) {
  return ToastItem(key("uiDMinSavedToHistory",
                       {{QStringLiteral("durationMinutes"), meetingSavedMinutes(durationSeconds)}}),
                   key("uiMeetingTranscribed"), key("uiOpen"), std::move(open));
}

ToastItem OrvaneToasts::meetingTooShort() {
  // The 5 is written here, so the text does not follow a change of the limit made elsewhere.
  return ToastItem(key("uiMeetingsShorterThanDSecondsArenTTranscribed",
                       {{QStringLiteral("minimumSeconds"), qint64(5)}}),
                   key("uiRecordingIgnored"));
}

ToastItem OrvaneToasts::meetingStreamFallback() {
  return ToastItem(key("meetingHistoryAvailabilityHint"), key("uiLiveTranscriptUnavailable"));
}

ToastItem OrvaneToasts::shortcutsOffForThisLaunch(bool killSwitchEngaged, HostPlatform platform) {
  return ToastItem(shortcutsOffMessage(killSwitchEngaged, platform),
                   key("uiShortcutsOffForThisLaunch"));
}

// Gives the same reason as shortcutsOffForThisLaunch() under another title, as here the user tried
// to record a shortcut.
ToastItem OrvaneToasts::captureBlockedByEscapeHatch(bool killSwitchEngaged, HostPlatform platform) {
  return ToastItem(shortcutsOffMessage(killSwitchEngaged, platform),
                   key("uiCannotRecordAShortcut"));
}

ToastItem OrvaneToasts::shortcutsRecoveredFromCorruption() {
  return ToastItem(key("uiShortcutSettingsCouldNotBeReadAndWereResetTo"),
                   key("uiShortcutSettingsReset"));
}

ToastItem OrvaneToasts::shortcutsPartiallyUnavailable() {
  return ToastItem(key("shortcutInvalidSettingsMessage"), key("uiShortcutPartiallyUnavailable"));
}

ToastItem OrvaneToasts::historyDeleted(HistoryAudioDeletionResult outcome) {
  // The starting text claims that the recording was removed too. Any outcome without a branch
  // below gets it, so a new result that leaves the audio behind needs its own branch.
  const char* message = "uiTheTranscriptAndLocalRecordingWereRemoved";
  if (outcome == HistoryAudioDeletionResult::skippedUnmanaged)
    message = "historyExternalAudioPreservedMessage";
  else if (outcome == HistoryAudioDeletionResult::failed)
    message = "historyAudioDeletionFailedMessage";
  return ToastItem(key(message), key("uiHistoryDeleted"));
}

ToastItem OrvaneToasts::diagnosticsExported(const QString& bundlePath) {
  // Splits at both slash kinds whatever the platform: "C:\out\a.zip" and "/out/a.zip" both give
  // "a.zip". An empty path still yields one empty part, so constLast() has an element to return.
  static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
  const QString name = bundlePath.split(separators).constLast();
  // A file name is not a key, so it goes in as literal text and is not looked up.
  return ToastItem(LocalizedMessage::literal(name), key("uiDiagnosticsExported"));
}

ToastItem OrvaneToasts::sessionExpired() {
  return ToastItem(key("sessionExpiredToastMessage"), key("sessionExpiredToastTitle"));
}

qint64 OrvaneToasts::meetingSavedMinutes(double durationSeconds) {
  // Converting NaN or infinity to an integer is undefined in C++, so these leave before the cast.
  if (!std::isfinite(durationSeconds))
    return 1;
  // Rounding comes before the division: 119.6 s becomes 120 and gives 2 minutes, where cutting off
  // the fraction first would give 1. 45 s divides to 0 and is raised to 1, as is a negative
  // length.
  const auto seconds = static_cast<qint64>(std::round(durationSeconds));
  return std::max<qint64>(1, seconds / 60);
}

ToastItem OrvaneToasts::historyPartlyUnreadable(qsizetype kept, qsizetype skipped,
                                                std::function<void()> reveal) {
  // The skipped count is mentioned only when it is above zero; otherwise a message without that
  // argument is used.
  LocalizedMessage message = skipped > 0 ? key("historyPartlyUnreadableSkippedMessage",
                                               {{QStringLiteral("count"), qint64(kept)},
                                                {QStringLiteral("skippedCount"), qint64(skipped)}})
                                         : key("historyPartlyUnreadableMessage",
                                               {{QStringLiteral("count"), qint64(kept)}});
  // An empty callback must not produce a button that does nothing, so the toast is then built
  // without an action.
  if (!reveal)
    return ToastItem(std::move(message), key("uiHistoryPartlyUnreadable"));
  return ToastItem(std::move(message), key("uiHistoryPartlyUnreadable"), key("uiShowInFolder"),
                   std::move(reveal));
}

ToastItem OrvaneToasts::historyCopiedAside(std::function<void()> reveal) {
  if (!reveal)
    return ToastItem(key("historyCopiedAsideMessage"), key("historyCopiedAsideTitle"));
  return ToastItem(key("historyCopiedAsideMessage"), key("historyCopiedAsideTitle"),
                   key("uiShowInFolder"), std::move(reveal));
}

ToastItem OrvaneToasts::historyWrittenElsewhere() {
  return ToastItem(key("historyWrittenElsewhereMessage"), key("historyWrittenElsewhereTitle"));
}

}  // namespace orvane
