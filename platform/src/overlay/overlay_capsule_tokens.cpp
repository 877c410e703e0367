/*
 * Turns an untyped payload map into the capsule's sizes, fonts, animations and colours, or into
 * nothing at all. The parser pulls each value through a reader that checks its form, hands back a
 * default-constructed placeholder on failure and remembers that something failed. Parsing
 * therefore runs straight through without a check after each read, and one test at the end decides
 * whether the result may leave. The remaining methods convert parsed values into what Qt needs:
 * easing curves, whole milliseconds, fonts and a panel size.
 */
#include "platform/src/overlay/overlay_capsule_tokens.h"

#include <QPointF>
#include <cmath>

#include "core/src/util/checked_integer.h"
#include "platform/src/overlay/overlay_font_weight.h"

namespace orvane::platform {

namespace {

using engine::EncodableMap;
using engine::EncodableValue;

// Reads the payload's values in their fixed order; the first value that is missing or not of
// its form fails the whole read.
class TokenReader {
 public:
  // Keeps a reference, not a copy, so the map must outlive the reader.
  explicit TokenReader(const EncodableMap& payload) : payload_(payload) {}

  bool ok() const { return ok_; }

  // Returns 0 when the value is missing or malformed; that 0 means nothing unless ok() still holds
  // after the last read.
  double number(const char* key) { return orFail(numberOf(find(payload_, key))); }

  qint64 integer(const char* key) { return orFail(integerOf(find(payload_, key))); }

  std::pair<double, qint64> font(const char* key) {
    const EncodableMap* font = mapOf(find(payload_, key));
    if (font == nullptr)
      return fail(std::pair<double, qint64>{});
    const std::optional<double> size = numberOf(find(*font, "size"));
    const std::optional<qint64> weight = integerOf(find(*font, "weight"));
    // Only whole hundreds from 100 to 900 pass: 450 is refused, and so is 999. The weight has
    // already been truncated by integerOf(), so 400.7 counts as 400.
    if (!size || !weight || *weight < 100 || *weight > 999 || *weight % 100 != 0)
      return fail(std::pair<double, qint64>{});
    return {*size, *weight};
  }

  OverlayAnimation animation(const char* key) {
    const EncodableMap* animation = mapOf(find(payload_, key));
    if (animation == nullptr)
      return fail(OverlayAnimation{});
    const std::optional<double> durationMs = numberOf(find(*animation, "durationMS"));
    // The test is made on the quotient, in seconds, because that is what gets stored: 250 becomes
    // 0.25, while zero, negative values and anything so tiny that the division yields 0 are
    // refused.
    if (!durationMs || !(*durationMs / 1000 > 0))
      return fail(OverlayAnimation{});
    const std::optional<std::array<double, 4>> curve = curveOf(find(*animation, "curve"));
    if (!curve)
      return fail(OverlayAnimation{});
    return {*durationMs / 1000, *curve};
  }

  QColor colour(const char* key, bool dark) {
    const EncodableMap* colour = mapOf(find(payload_, key));
    if (colour == nullptr)
      return fail(QColor());
    const std::optional<qint64> light = integerOf(find(*colour, "light"));
    const std::optional<qint64> darkValue = integerOf(find(*colour, "dark"));
    // Both variants must be valid although only one is used, so whether a payload is accepted does
    // not depend on the theme in force.
    if (!light || !darkValue)
      return fail(QColor());
    // The alpha byte is the top one of 32 bits; higher bits are ignored.
    return QColor::fromRgba(
        static_cast<QRgb>(static_cast<quint64>(dark ? *darkValue : *light) & 0xFFFFFFFFu));
  }

 private:
  // Joins the optional-returning helpers to the failure flag: an empty optional clears ok_ and
  // becomes a value-initialised T.
  template <typename T>
  T orFail(const std::optional<T>& value) {
    if (!value)
      ok_ = false;
    return value.value_or(T{});
  }

  template <typename T>
  T fail(T value) {
    ok_ = false;
    return value;
  }

  static const EncodableValue* find(const EncodableMap& map, const char* key) {
    // Yields a pointer to the entry; the helpers below take null as a missing value, so lookups
    // can be nested without a check in between.
    return map.find(QString::fromLatin1(key));
  }

  static const EncodableMap* mapOf(const EncodableValue* value) {
    return value == nullptr ? nullptr : value->getIf<EncodableMap>();
  }

  // An integer or a finite double; not-a-number and the infinities cannot size anything.
  static std::optional<double> numberOf(const EncodableValue* value) {
    if (value == nullptr)
      return std::nullopt;
    // Whole numbers arrive as a separate integer type, so a size of 26 must be accepted as well as
    // 26.0.
    if (const auto* whole = value->getIf<std::int64_t>())
      return static_cast<double>(*whole);
    if (const auto* real = value->getIf<double>(); real != nullptr && std::isfinite(*real))
      return *real;
    return std::nullopt;
  }

  // A fraction is truncated toward zero; a double outside the 64-bit range is refused.
  static std::optional<qint64> integerOf(const EncodableValue* value) {
    if (value == nullptr)
      return std::nullopt;
    if (const auto* whole = value->getIf<std::int64_t>())
      return *whole;
    if (const auto* real = value->getIf<double>())
      return truncatedToInt64(*real);
    return std::nullopt;
  }

  // Accepts a curve either by name or as a list of exactly four numbers, in the order x1, y1, x2,
  // y2 that easingCurve() reads. An unknown name or a single bad element refuses the curve instead
  // of falling back to a default one.
  static std::optional<std::array<double, 4>> curveOf(const EncodableValue* value) {
    if (value == nullptr)
      return std::nullopt;
    if (const auto* name = value->getIf<QString>()) {
      // The control points of the usual named curves.
      if (*name == u"easeOut")
        return std::array<double, 4>{0, 0, 0.58, 1};
      if (*name == u"easeIn")
        return std::array<double, 4>{0.42, 0, 1, 1};
      if (*name == u"easeInOut")
        return std::array<double, 4>{0.42, 0, 0.58, 1};
      if (*name == u"linear")
        return std::array<double, 4>{0, 0, 1, 1};
      return std::nullopt;
    }
    const auto* list = value->getIf<engine::EncodableList>();
    if (list == nullptr || list->size() != 4)
      return std::nullopt;
    std::array<double, 4> points{};
    for (std::size_t i = 0; i < 4; ++i) {
      const std::optional<double> point = numberOf(&(*list)[i]);
      if (!point)
        return std::nullopt;
      points[i] = *point;
    }
    return points;
  }

  const EncodableMap& payload_;
  // Goes from true to false and is never set back, so a later good value cannot hide an earlier
  // bad one.
  bool ok_ = true;
};

}  // namespace

// The points that parsing stores for "linear" map to Qt's built-in linear curve, and a list of 0,
// 0, 1, 1 takes the same path. Other points become one cubic Bézier segment; Qt starts it at (0,
// 0) implicitly and needs it to end at (1, 1).
QEasingCurve OverlayAnimation::easingCurve() const {
  if (controlPoints == std::array<double, 4>{0, 0, 1, 1})
    return QEasingCurve(QEasingCurve::Linear);
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(controlPoints[0], controlPoints[1]),
                              QPointF(controlPoints[2], controlPoints[3]), QPointF(1, 1));
  return curve;
}

int OverlayAnimation::durationMs() const {
  // The cap of one hour is applied before rounding, so that a huge duration still fits an int. A
  // duration of 0.25 seconds gives 250.
  return static_cast<int>(std::lround(std::min(durationSeconds * 1000, 3'600'000.0)));
}

// Null, a payload that is not a map, and a map with any unusable value all give none; a partly
// filled result is never returned. The dark flag affects nothing but which variant of each colour
// is taken.
std::optional<OverlayCapsuleTokens> OverlayCapsuleTokens::parse(const EncodableValue* payload,
                                                                bool dark) {
  const EncodableMap* map = payload == nullptr ? nullptr : payload->getIf<EncodableMap>();
  if (map == nullptr)
    return std::nullopt;
  TokenReader read(*map);
  OverlayCapsuleTokens t;
  t.corner.hero = read.number("Corner.hero");
  t.corner.pill = read.number("Corner.pill");
  OverlayCapsuleMetrics& m = t.metrics;
  m.spacing.s = read.number("Spacing.s");
  m.spacing.m = read.number("Spacing.m");
  m.spacing.l = read.number("Spacing.l");
  m.sizing.capsuleHeight = read.number("Sizing.capsuleHeight");
  m.sizing.draftCapsuleHeight = read.number("Sizing.draftCapsuleHeight");
  m.sizing.liveTranscriptCapsuleHeight = read.number("Sizing.liveTranscriptCapsuleHeight");
  m.sizing.capsuleWidth = read.number("Sizing.capsuleWidth");
  m.sizing.insertedCapsuleWidth = read.number("Sizing.insertedCapsuleWidth");
  m.sizing.draftCapsuleWidth = read.number("Sizing.draftCapsuleWidth");
  m.sizing.waveformBarCount = read.integer("Sizing.waveformBarCount");
  m.sizing.waveformBarWidth = read.number("Sizing.waveformBarWidth");
  m.sizing.waveformBarSpacing = read.number("Sizing.waveformBarSpacing");
  m.sizing.waveformHeight = read.number("Sizing.waveformHeight");
  m.layout.activeContentSpacing = read.number("Overlay.activeContentSpacing");
  m.layout.visualSlotWidth = read.number("Overlay.visualSlotWidth");
  m.layout.activeTextWidth = read.number("Overlay.activeTextWidth");
  m.layout.activeTextSpacing = read.number("Overlay.activeTextSpacing");
  m.layout.compactTextSpacing = read.number("Overlay.compactTextSpacing");
  m.layout.borderWidth = read.number("Overlay.borderWidth");
  m.layout.trailingControlReserve = read.number("Overlay.trailingControlReserve");
  m.layout.liveTranscriptTextHeight = read.number("Overlay.liveTranscriptTextHeight");
  m.layout.chromeInset = read.number("OverlayGeometry.chromeInset");
  // Size and weight come from one map entry and are unpacked together, so a malformed font leaves
  // both at zero rather than mixing a good half with a bad one.
  std::tie(m.typography.overlayTitleSize, m.typography.overlayTitleWeight) =
      read.font("Typography.overlayTitle");
  std::tie(m.typography.overlaySubtitleSize, m.typography.overlaySubtitleWeight) =
      read.font("Typography.overlaySubtitle");
  t.motion.overlayTransition = read.animation("Motion.overlayTransition");
  t.motion.levelFollow = read.animation("Motion.levelFollow");
  t.palette.accent = read.colour("Palette.accent", dark);
  t.palette.capBackground = read.colour("Palette.capBackground", dark);
  t.palette.panelBorder = read.colour("Palette.panelBorder", dark);
  t.palette.recordingDot = read.colour("Palette.recordingDot", dark);
  t.palette.success = read.colour("Palette.success", dark);
  t.palette.text = read.colour("Palette.text", dark);
  t.palette.text2 = read.colour("Palette.text2", dark);
  t.palette.text3 = read.colour("Palette.text3", dark);
  t.palette.warning = read.colour("Palette.warning", dark);
  // Must stay after the last read, since a failure is only recorded until here and t may hold
  // placeholders. The bar count also has an upper bound, which the reader does not know about.
  if (!read.ok() || m.sizing.waveformBarCount > kMaximumWaveformBarCount)
    return std::nullopt;
  return t;
}

// Matches what OverlayCapsuleLayout::panelSize() gives for a live transcript: the draft width by
// the live transcript height, plus the chrome inset on both sides. An inset of 10 adds 20 to each
// dimension.
QSizeF OverlayCapsuleTokens::maximumPanelSize() const {
  const double inset = 2 * metrics.layout.chromeInset;
  return {metrics.sizing.draftCapsuleWidth + inset,
          metrics.sizing.liveTranscriptCapsuleHeight + inset};
}

QFont OverlayCapsuleTokens::overlayTitleFont() const {
  return overlayFont(metrics.typography.overlayTitleSize, metrics.typography.overlayTitleWeight);
}

QFont OverlayCapsuleTokens::overlaySubtitleFont() const {
  return overlayFont(metrics.typography.overlaySubtitleSize,
                     metrics.typography.overlaySubtitleWeight);
}

}  // namespace orvane::platform
