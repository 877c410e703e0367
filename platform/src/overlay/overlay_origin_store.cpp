/*
 * Converts the panel's origin to text and back, and keeps that text under one preference key.
 * write() stores what encode() makes; read() runs the stored text through decode() and then fits
 * the point to the screens of the moment. Anything unreadable ends as an empty optional, not an
 * error.
 */
#include "platform/src/overlay/overlay_origin_store.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "platform/src/os/native_preferences.h"
#include "platform/src/overlay/overlay_geometry.h"

namespace orvane::platform::overlay_origin_store {

namespace {

// Spaces and tabs; line breaks are not trimmed, so a value with one is refused.
bool isTrimmed(QChar c) {
  // The Unicode category also covers spaces such as the no-break space, not just the ASCII one.
  return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmed(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isTrimmed(text[begin]))
    ++begin;
  while (end > begin && isTrimmed(text[end - 1]))
    --end;
  return text.mid(begin, end - begin);
}

std::optional<double> number(QStringView text) {
  // The pattern is compiled once and settles the form before conversion: "5.", ".5" and "-1e3"
  // pass, while "inf", "nan" and an empty piece do not.
  static const QRegularExpression form(
      QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
  const QString piece = trimmed(text).toString();
  if (!form.match(piece).hasMatch())
    return std::nullopt;
  bool ok = false;
  const double value = QLocale::c().toDouble(piece, &ok);
  // The pattern does not limit magnitude: "1e999" matches it but is too large for a double, so it
  // is refused here.
  if (!ok || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace

QString encode(QPointF origin) {
  const auto text = [](double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
  };
  return u'{' + text(origin.x()) + QStringLiteral(", ") + text(origin.y()) + u'}';
}

std::optional<QPointF> decode(const QString& text) {
  const QStringView value = trimmed(text);
  if (value.size() < 2 || !value.startsWith(u'{') || !value.endsWith(u'}'))
    return std::nullopt;
  // Every comma splits, so "{1,5, 2}" gives three pieces and is refused rather than read with a
  // decimal comma.
  const QList<QStringView> pieces = value.mid(1, value.size() - 2).split(u',');
  if (pieces.size() != 2)
    return std::nullopt;
  const std::optional<double> x = number(pieces[0]);
  const std::optional<double> y = number(pieces[1]);
  if (!x || !y)
    return std::nullopt;
  return QPointF(*x, *y);
}

void write(QPointF origin, NativePreferences& preferences) {
  preferences.setValue(kKey, engine::EncodableValue(encode(origin)));
}

std::optional<QPointF> read(const NativePreferences& preferences, QSizeF size,
                            const std::vector<QRectF>& visibleFrames,
                            const std::optional<QRectF>& fallback) {
  const std::optional<engine::EncodableValue> stored = preferences.value(kKey);
  // A stored value of another type gives null here, the same outcome as no value.
  const QString* text = stored ? stored->getIf<QString>() : nullptr;
  if (text == nullptr)
    return std::nullopt;
  const std::optional<QPointF> origin = decode(*text);
  if (!origin)
    return std::nullopt;
  // Only the origin is stored, so the rectangle is rebuilt with the current size. Without any
  // frame to fit, the origin is returned as it was.
  const std::optional<QRectF> best =
      overlay_geometry::bestVisibleFrame(QRectF(*origin, size), visibleFrames, fallback);
  return best ? overlay_geometry::clamp(*origin, size, *best) : *origin;
}

}  // namespace orvane::platform::overlay_origin_store
