#pragma once

#include <QMap>
#include <QString>
#include <optional>

#include "platform/src/overlay/overlay_answer_content.h"
#include "platform/src/overlay/overlay_controls.h"
#include "platform/src/overlay/overlay_modes.h"

namespace orvane::platform {

using OverlayStrings = QMap<QString, QString>;

// Everything the capsule draws of one presentation, its texts already in the user's language.
struct OverlayVisualState {
  // What resolve() reads; the texts are free texts or keys of the strings map.
  struct Inputs {
    OverlayMode mode = OverlayMode::hidden;
    OverlayRecordingKind recordingMode = OverlayRecordingKind::singleSpeaker;
    QString previewText;
    qint64 previewRevision = 0;
    QString elapsedLabel;
    QString styleLine;
    // Empty means none.
    QString pausedElapsedLine;
    std::optional<QString> draftBody;
    std::optional<QString> footnote;
    std::optional<QString> failureMessage;
    bool isPolishOff = false;
    OverlayControls controls;
    bool isDark = true;
  };

  // The one text of the native side's own, the title of a hidden capsule and of a quick
  // capture that brings no title.
  static inline const QString kHiddenTitle = QStringLiteral("Orvane");

  OverlayMode mode = OverlayMode::hidden;
  std::optional<OverlayAnswerContent> answer;
  OverlayRecordingKind recordingMode = OverlayRecordingKind::singleSpeaker;
  QString title = kHiddenTitle;
  QString subtitle;
  std::optional<QString> draftBody;
  std::optional<QString> footnote;
  QString previewText;
  // The subtitle is an elapsed time, drawn and measured with digits of equal width.
  bool usesMonospacedSubtitle = false;
  bool isDark = true;
  OverlayControls controls;
  // Quick capture while listening: dismissing ends the recording.
  bool dismissFinishesRecording = false;
  bool isCaptureCompletion = false;
  bool captureNeedsAttention = false;
  bool isQuickCapture = false;
  qint64 previewRevision = 0;

  bool operator==(const OverlayVisualState&) const = default;

  static const OverlayVisualState& hidden();
  static OverlayVisualState resolve(const Inputs& inputs, const OverlayStrings& strings);

  // An empty key gives the empty text; a key of the map its text; any other key itself.
  static QString text(const QString& key, const OverlayStrings& strings);
  // Every run of white space and line breaks becomes one space; none is left at either end.
  static QString foldWhitespace(const QString& text);
  // "mm:ss" of a non-negative time; minutes are not wrapped at 60, and a negative time is 00:00.
  static QString elapsedLabel(qint64 elapsedMs);

  bool showsLiveTranscript() const;
  bool showsExpandedContent() const;
  bool canDismiss() const { return mode != OverlayMode::hidden; }
  // The key under which the capsule swaps its content.
  QString contentIdentity() const;
  // Its change drives the capsule's animated transition.
  QString transitionIdentity() const;
};

}  // namespace orvane::platform
