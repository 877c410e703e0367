#pragma once

#include <QString>
#include <QStringList>

namespace orvane::platform::overlay_capsule_strings {

// The keys the capsule reads from the strings map, in the application's order.
inline const QStringList& viewConsumed() {
  static const QStringList keys{"navVoiceInput",
                                "navMeeting",
                                "Voice Input",
                                "Meeting",
                                "uiPolishOff",
                                "uiTranscribingSpeech",
                                "uiInserting",
                                "uiPolishingDraft",
                                "uiProcessingMeeting",
                                "uiDraftReady",
                                "uiTranscriptReady",
                                "uiFinalizing",
                                "uiDone",
                                "uiTextInserted",
                                "uiCouldnTTranscribe",
                                "uiFinishRecording",
                                "uiCancelAndDismiss",
                                "uiPauseMeeting",
                                "uiResumeMeeting"};
  return keys;
}

// Keys the application also sends but expands into each presentation's texts itself.
inline const QStringList& hostExpanded() {
  static const QStringList keys{"recordingStyleLabel", "recordingPausedElapsedLabel", "uiDraft",
                                "uiNoDraftTextAvailable"};
  return keys;
}

// Exactly the keys of the application's map: the read ones first.
inline const QStringList& keys() {
  static const QStringList all = viewConsumed() + hostExpanded();
  return all;
}

// Read by no state, yet kept in the map the application sends.
inline const QString kUnreachableKey = QStringLiteral("uiTranscriptReady");

}  // namespace orvane::platform::overlay_capsule_strings
