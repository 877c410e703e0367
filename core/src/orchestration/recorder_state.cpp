/*
 * Puts the recorder's state into words: a diagnostic label, a type-like form and the status-bar
 * symbol, besides telling whether work is going on. The three conversions visit the variant with
 * one lambda per alternative, so an alternative added without its lambda does not compile.
 * isActiveWork names its types by hand and would silently count a new one as inactive.
 */
#include "core/src/orchestration/recorder_state.h"

#include "core/src/orchestration/message_text.h"
#include "core/src/orchestration/overloaded.h"

namespace orvane {

namespace {

// Every mode other than singleSpeaker reads as "Meeting".
QString modeLabel(RecordingMode mode) {
  return mode == RecordingMode::singleSpeaker ? QStringLiteral("Voice Input")
                                              : QStringLiteral("Meeting");
}

}  // namespace

// Idle and failed count as no work, so RecordingControl may show an answer card in either.
bool isActiveWork(const RecorderState& state) {
  return std::holds_alternative<RecorderRecording>(state) ||
         std::holds_alternative<RecorderPaused>(state) ||
         std::holds_alternative<RecorderProcessing>(state);
}

QString diagnosticLabel(const RecorderState& state) {
  // std::visit needs the same return type from each lambda, here QString.
  return std::visit(
      Overloaded{
          [](const RecorderIdle&) { return QStringLiteral("idle"); },
          [](const RecorderRecording& s) {
            return QStringLiteral("recording ") + modeLabel(s.mode);
          },
          [](const RecorderPaused& s) { return QStringLiteral("paused ") + modeLabel(s.mode); },
          [](const RecorderProcessing& s) {
            return QStringLiteral("processing ") + modeLabel(s.mode);
          },
          [](const RecorderFailed& s) {
            return QStringLiteral("failed: ") + messageTextForm(s.message);
          },
      },
      state);
}

QString toString(const RecorderState& state) {
  // Puts the mode's wire name in the brackets, not the English words of modeLabel.
  const auto withMode = [](const char* name, RecordingMode mode) {
    return QStringLiteral("RecorderState.") + QLatin1String(name) + u'(' + toWireName(mode) + u')';
  };
  return std::visit(Overloaded{
                        [](const RecorderIdle&) { return QStringLiteral("RecorderState.idle"); },
                        [&](const RecorderRecording& s) { return withMode("recording", s.mode); },
                        [&](const RecorderPaused& s) { return withMode("paused", s.mode); },
                        [&](const RecorderProcessing& s) { return withMode("processing", s.mode); },
                        [](const RecorderFailed& s) {
                          // A failure has no mode, so its message takes the place in the brackets.
                          return QStringLiteral("RecorderState.failed(") +
                                 messageTextForm(s.message) + u')';
                        },
                    },
                    state);
}

// The mode plays no part: a dictation and a meeting show the same symbol.
QString menuBarIconName(const RecorderState& state) {
  return std::visit(
      Overloaded{
          [](const RecorderIdle&) { return QStringLiteral("waveform"); },
          [](const RecorderRecording&) { return QStringLiteral("record.circle.fill"); },
          [](const RecorderPaused&) { return QStringLiteral("pause.circle.fill"); },
          [](const RecorderProcessing&) { return QStringLiteral("arrow.triangle.2.circlepath"); },
          [](const RecorderFailed&) { return QStringLiteral("exclamationmark.triangle.fill"); },
      },
      state);
}

}  // namespace orvane
