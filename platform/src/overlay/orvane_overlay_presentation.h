#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/src/channel/orvane_args.h"
#include "platform/src/overlay/overlay_answer_content.h"
#include "platform/src/overlay/overlay_controls.h"
#include "platform/src/overlay/overlay_visual_state.h"

namespace orvane::platform {

// What one "overlayPresent" call asks the overlay to show, read leniently: only the mode (and,
// in the answer mode, the answer) can make the call fail; every other key falls back to its
// default when it is missing or of the wrong kind.
struct OrvaneOverlayPresentation {
  bool quickCapture = false;
  bool captureNeedsAttention = false;
  std::optional<OverlayAnswerContent> answer;
  QString mode = QStringLiteral("hidden");
  std::optional<QString> recordingMode;
  std::optional<QString> text;
  QString previewText;
  // 0...1.
  double level = 0;
  // May be negative.
  qint64 elapsedMs = 0;
  std::optional<QString> title;
  std::optional<QString> subtitle;
  bool dark = true;
  bool paused = false;
  // None lets the visual state derive the controls.
  std::optional<OverlayControls> controls;
  qint64 previewRevision = 0;
  std::optional<QString> draftBody;
  std::optional<QString> footnote;
  QString elapsedLabel;
  bool isPolishOff = false;
  QString styleLine;

  bool operator==(const OrvaneOverlayPresentation&) const = default;

  // The eight mode names.
  static const QStringList& modes();
  // None when "mode" is missing or not one of the eight names, or when the mode is "answer"
  // and the answer does not parse.
  static std::optional<OrvaneOverlayPresentation> parse(const OrvaneArgs& args);

  // The first line of the classic view: the title, else the text, else a fixed English word
  // for the mode.
  QString headline() const;
  // The right-hand text of the classic view: the subtitle, else the elapsed time while
  // listening or paused.
  QString trailingText() const;
  // The classic view's size: taller when there is a preview text.
  static QSize contentSize(const OrvaneOverlayPresentation& presentation);

  OverlayVisualState visualState(const OverlayStrings& strings) const;
};

// 0 for not-a-number and at or below 0, 1 above 1.
double clampedOverlayLevel(double level);

}  // namespace orvane::platform
