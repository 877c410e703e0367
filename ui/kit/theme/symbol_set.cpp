/*
 * Turns symbol names into tinted glyph images of a chosen weight and paints them. paint resolves a
 * name and asks render for an image at the device's resolution; render loads the SVG text, widens
 * its strokes, rasterises it in black and recolours it. File texts are kept for the life of the
 * set, while the image cache evicts old entries. Const methods fill both without a lock, so use a
 * set from one thread at a time.
 */
#include "ui/kit/theme/symbol_set.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace orvane {
namespace {

// Rendered glyph images kept at once (a gallery of every symbol at three weights fits).
constexpr int kImageCacheCost = 512;
// The stroke of the outline glyphs in their 24-unit grid.
constexpr qreal kGridUnits = 24;

// Leaves out the table's first entry, so a name found only there resolves as the fallback. The
// table must have at least one entry, and for a repeated name the last origin wins.
const QHash<QString, SymbolOrigin>& symbolsByName() {
  static const QHash<QString, SymbolOrigin> byName = [] {
    QHash<QString, SymbolOrigin> map;
    for (const SymbolEntry& entry : symbolTable().subspan(1))
      map.insert(QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size())),
                 entry.origin);
    return map;
  }();
  return byName;
}

Symbol fallbackSymbol() {
  const SymbolEntry& entry = symbolTable().front();
  return Symbol{QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size())), entry.origin,
                true};
}

qreal weightFactor(SymbolWeight weight) {
  switch (weight) {
    case SymbolWeight::regular:
      return 0;
    case SymbolWeight::medium:
      return 0.02;
    case SymbolWeight::semibold:
      return 0.04;
    case SymbolWeight::heavy:
      return 0.07;
  }
  return 0;
}

// QString::number ignores the locale, so the decimal separator is a dot, as SVG attributes
// require.
QString number(qreal value) {
  return QString::number(value, 'g', 6);
}

}  // namespace

SymbolSet::SymbolSet(QString symbolFolder)
    : folder_(std::move(symbolFolder)), images_(kImageCacheCost) {}

Symbol SymbolSet::symbolIcon(const QString& name) {
  const auto found = symbolsByName().constFind(name);
  if (found == symbolsByName().constEnd())
    return fallbackSymbol();
  return Symbol{name, found.value(), false};
}

const QStringList& SymbolSet::filledNames() {
  static const QStringList names = [] {
    QStringList list;
    for (const SymbolEntry& entry : symbolTable().subspan(1)) {
      if (entry.name.ends_with(".fill"))
        list.append(QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size())));
    }
    return list;
  }();
  return names;
}

bool SymbolSet::isFilledSymbol(const Symbol& symbol) {
  // The fallback counts as unfilled whatever its name, so its added outline is not halved.
  return !symbol.isFallback && filledNames().contains(symbol.name);
}

qreal SymbolSet::strokeWidthFor(const Symbol& symbol, qreal size, SymbolWeight weight) {
  // At size 24, semibold adds 24 × 0.04 = 0.96 to an outline glyph and 0.48 to a filled one.
  return size * weightFactor(weight) * (isFilledSymbol(symbol) ? 0.5 : 1.0);
}

QString SymbolSet::filePath(const Symbol& symbol) const {
  return QDir(folder_).filePath(symbol.name + QStringLiteral(".svg"));
}

QByteArray SymbolSet::source(const Symbol& symbol) const {
  auto found = sources_.constFind(symbol.name);
  if (found != sources_.constEnd())
    return found.value();
  QFile file(filePath(symbol));
  QByteArray text;
  if (file.open(QIODevice::ReadOnly))
    text = file.readAll();
  // The glyphs draw in currentColor; render them black and tint the result.
  text.replace("currentColor", "#000000");
  // A file that cannot be opened is stored as empty text, so it is not tried again.
  sources_.insert(symbol.name, text);
  return text;
}

QImage SymbolSet::render(const Symbol& symbol, qreal size, qreal dpr, const QColor& color,
                         SymbolWeight weight) const {
  // The size must be above zero, since it is a divisor below; paint returns early for other sizes.
  const int pixels = std::max(1, int(std::lround(size * dpr)));
  const qreal stroke = strokeWidthFor(symbol, size, weight);
  // The weight enters the key relative to the size, so size 16 at ratio 2 and size 32 at ratio 1
  // share one 32-pixel image. The pixel ratio is therefore set on each returned copy. Alpha stays
  // out of the key because glyphs are tinted opaque and paint applies it as opacity.
  const QString key = QStringLiteral("%1|%2|%3|%4")
                          .arg(symbol.name)
                          .arg(number(stroke / size))
                          .arg(pixels)
                          .arg(color.rgb(), 0, 16);
  if (const QImage* cached = images_.object(key)) {
    QImage image = *cached;
    image.setDevicePixelRatio(dpr);
    return image;
  }
  QByteArray svg = source(symbol);
  // Converts logical pixels to grid units: at size 16, medium gives 0.32 × 24 / 16 = 0.48.
  if (stroke > 0)
    svg = widenSvgStrokes(svg, stroke * kGridUnits / size);
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the image is copied into the cache.
    QSvgRenderer renderer(svg);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, pixels, pixels));
    // SourceIn keeps the coverage of the black glyph, soft edges included, and replaces only its
    // colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QColor opaque = color;
    opaque.setAlpha(255);
    p.fillRect(image.rect(), opaque);
  }
  // The cache owns the new image; a cost of 1 makes its limit a count of images.
  images_.insert(key, new QImage(image), 1);
  image.setDevicePixelRatio(dpr);
  return image;
}

void SymbolSet::paint(QPainter& painter, const QRectF& box, const Symbol& symbol, qreal size,
                      const QColor& color, SymbolWeight weight) const {
  if (size <= 0 || color.alpha() == 0)
    return;
  const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // Scaled painters (a pressed control) keep the glyph sharp by rendering at their scale.
  const qreal scale =
      std::max<qreal>(1, std::sqrt(std::abs(painter.worldTransform().determinant())));
  // The root of the determinant is the scale: a painter scaled by 1.5 has determinant 2.25, so a
  // 20-pixel glyph at ratio 2 is rendered 60 pixels wide.
  const QImage image = render(symbol, size, dpr * scale, color, weight);
  const QRectF target(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
  painter.save();
  painter.setOpacity(painter.opacity() * color.alphaF());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image);
  painter.restore();
}

void SymbolSet::paint(QPainter& painter, const QRectF& box, const QString& name, qreal size,
                      const QColor& color, SymbolWeight weight) const {
  paint(painter, box, symbolIcon(name), size, color, weight);
}

// Only the root tag changes. Its children inherit the new width, but an element with a
// stroke-width of its own keeps that.
QByteArray widenSvgStrokes(const QByteArray& svg, qreal extraUnits) {
  QXmlStreamReader reader(svg);
  // With namespace processing off, xmlns declarations arrive as plain attributes and are copied
  // with the others when the root tag is rewritten.
  reader.setNamespaceProcessing(false);
  QByteArray out;
  QXmlStreamWriter writer(&out);
  bool rootDone = false;
  while (!reader.atEnd()) {
    reader.readNext();
    // Malformed input returns the original text unwidened, and the partial output is dropped.
    if (reader.hasError())
      return svg;
    if (reader.tokenType() == QXmlStreamReader::StartElement && !rootDone) {
      rootDone = true;
      QXmlStreamAttributes attributes;
      const QXmlStreamAttributes original = reader.attributes();
      const QString stroke = original.value(QStringLiteral("stroke")).toString();
      const bool stroked = !stroke.isEmpty() && stroke != QStringLiteral("none");
      for (const QXmlStreamAttribute& attribute : original) {
        const QStringView name = attribute.qualifiedName();
        // Skips what is appended again below, since a repeated attribute would make the XML
        // malformed. For an unstroked root this includes stroke="none".
        if (name == QStringLiteral("stroke-width") ||
            (!stroked && name.startsWith(QStringLiteral("stroke"))))
          continue;
        attributes.append(attribute);
      }
      if (stroked) {
        bool ok = false;
        // A missing or non-numeric width counts as 1, the SVG default. A width of 2 with 0.48
        // extra becomes 2.48.
        qreal width = original.value(QStringLiteral("stroke-width")).toDouble(&ok);
        if (!ok)
          width = 1;
        attributes.append(QStringLiteral("stroke-width"), number(width + extraUnits));
      } else {
        attributes.append(QStringLiteral("stroke"), QStringLiteral("#000000"));
        attributes.append(QStringLiteral("stroke-width"), number(extraUnits));
        attributes.append(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
        attributes.append(QStringLiteral("stroke-linejoin"), QStringLiteral("round"));
      }
      writer.writeStartElement(reader.qualifiedName().toString());
      writer.writeAttributes(attributes);
      // The root's start tag is already written; falling through would write it twice.
      continue;
    }
    writer.writeCurrentToken(reader);
  }
  return out;
}

}  // namespace orvane
