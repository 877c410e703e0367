#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include "core/src/ports/capture_completion.h"
#include "core/src/ports/overlay_presentation.h"
#include "engine/src/encodable_value.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

// The overlay capsule is drawn by the native side; its measures, colours, motion and texts are
// decided here and sent as three maps: the tokens ("overlayApplyTokens"), the strings
// ("overlayApplyStrings") and the style of one presentation (merged into "overlayPresent").
// Their keys and value kinds are the native reader's contract: numbers are doubles except the
// bar count, weights and durations, which are integers; colours are 0xAARRGGBB words.

// A cubic Bézier easing curve by its two control points.
struct OverlayCurve {
  double x1 = 0;
  double y1 = 0;
  double x2 = 1;
  double y2 = 1;

  static constexpr OverlayCurve easeIn() { return {0.42, 0.0, 1.0, 1.0}; }
  static constexpr OverlayCurve easeOut() { return {0.0, 0.0, 0.58, 1.0}; }
  static constexpr OverlayCurve easeInOut() { return {0.42, 0.0, 0.58, 1.0}; }

  bool operator==(const OverlayCurve&) const = default;
};

// What the composition root supplies with each presentation besides the presentation itself.
struct OverlayStyleContext {
  bool dark = true;
  AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::zhHans);
  // The dictation polish level is off.
  bool polishOff = false;
  // A quick-capture presentation is active.
  bool quickCapture = false;
  // The display name of the voice-input style in force.
  QString styleName;
  // Where due times and days are read.
  QTimeZone zone = QTimeZone::systemTimeZone();
};

// The 37 design values of the capsule.
engine::EncodableMap nativeOverlayTokens();
// "easeOut", "easeIn" or "easeInOut" for the standard curves, else [x1, y1, x2, y2].
engine::EncodableValue overlayCurveWire(const OverlayCurve& curve);
// The 23 capsule texts in the language of `l10n`, keyed by message key ("Voice Input" and
// "Meeting" by their English words).
QMap<QString, QString> nativeOverlayStrings(const AppL10n& l10n);
// The texts and flags of one presentation.
engine::EncodableMap nativeOverlayStyle(const OverlayPresentation& presentation,
                                        const OverlayStyleContext& context);
// "pause" and "finish" for a running or paused meeting, nothing while hidden, else "dismiss".
QStringList overlayControls(const OverlayPresentation& presentation);
// The subtitle of a finished quick capture: its text, and for a task or reminder the day and
// time it is due.
QString captureCompletionDetail(const CaptureCompletion& completion, const AppL10n& l10n,
                                const QTimeZone& zone = QTimeZone::systemTimeZone());
// Every run of whitespace as one space, trimmed.
QString foldOverlayWhitespace(const QString& text);
// "mm:ss", or "h:mm:ss" from one hour on; a negative time reads 00:00.
QString overlayElapsedLabel(Duration elapsed);

}  // namespace orvane
