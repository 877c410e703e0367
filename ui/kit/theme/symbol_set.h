#pragma once

#include <QByteArray>
#include <QCache>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <span>
#include <string_view>

class QPainter;

namespace orvane {

// Where a symbol's glyph comes from: the interface's outline icon set, or the application's
// own glyphs drawn in the same 24-unit stroke style.
enum class SymbolOrigin { toolkit, own };

// One entry of the symbol table (generated from ui/assets/symbols/symbols.txt).
struct SymbolEntry {
  std::string_view name;
  SymbolOrigin origin;
};
// Every symbol name, in table order; the first entry is the glyph of unknown names.
std::span<const SymbolEntry> symbolTable();

// The stroke weight of a symbol. `heavy` is defined for completeness; no view uses it.
enum class SymbolWeight { regular, medium, semibold, heavy };

// A resolved symbol: its table name (the fallback's name for unknown names) and file.
struct Symbol {
  QString name;
  SymbolOrigin origin = SymbolOrigin::toolkit;
  bool isFallback = false;

  bool operator==(const Symbol&) const = default;
};

// The named symbols, drawn from SVG files of <asset folder>/symbols, named "<name>.svg".
class SymbolSet {
 public:
  explicit SymbolSet(QString symbolFolder);

  // The symbol of a name; a name not in the table gives the filled circle.
  static Symbol symbolIcon(const QString& name);
  // True for the 17 symbols whose names end in ".fill".
  static bool isFilledSymbol(const Symbol& symbol);
  // The names of the filled symbols.
  static const QStringList& filledNames();
  // The width, in logical pixels, of the outline added to a glyph to give it a weight:
  // size x weight factor (0, 0.02, 0.04, 0.07), halved for filled symbols.
  static qreal strokeWidthFor(const Symbol& symbol, qreal size, SymbolWeight weight);

  // The file of a symbol.
  QString filePath(const Symbol& symbol) const;

  // Draws a symbol centred in `box` as a square of `size` logical pixels, in `color` (its
  // alpha applies to the whole glyph at once).
  void paint(QPainter& painter, const QRectF& box, const Symbol& symbol, qreal size,
             const QColor& color, SymbolWeight weight = SymbolWeight::regular) const;
  void paint(QPainter& painter, const QRectF& box, const QString& name, qreal size,
             const QColor& color, SymbolWeight weight = SymbolWeight::regular) const;

  // The glyph as an image of size x dpr device pixels.
  QImage render(const Symbol& symbol, qreal size, qreal dpr, const QColor& color,
                SymbolWeight weight) const;

 private:
  QByteArray source(const Symbol& symbol) const;

  QString folder_;
  mutable QHash<QString, QByteArray> sources_;
  mutable QCache<QString, QImage> images_;
};

// The SVG text with its strokes widened by `extraUnits` (in the glyph's 24-unit grid): the
// root's stroke width grows; a glyph drawn by fill alone gains an outline of that width.
QByteArray widenSvgStrokes(const QByteArray& svg, qreal extraUnits);

}  // namespace orvane
