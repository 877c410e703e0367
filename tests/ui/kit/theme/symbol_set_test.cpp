// The symbol set: its names and files, filled symbols and stroke weights.
#include <gtest/gtest.h>
#include <QFile>
#include <QSvgRenderer>

#include "tests/support/ui/qt_gui_printers.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/symbol_set.h"

namespace orvane {
namespace {

// The names the screens use: the 99 of the shared symbol set and the three the tasks screens add.
const char* const kNames[] = {
    "arrow.clockwise", "arrow.counterclockwise", "arrow.down", "arrow.down.circle",
    "arrow.down.circle.fill", "arrow.triangle.2.circlepath", "arrow.triangle.branch", "arrow.up",
    "arrow.up.circle", "bell", "bolt.fill", "book.pages", "bubble.left.and.bubble.right",
    "captions.bubble", "checklist", "checkmark", "checkmark.circle", "checkmark.circle.fill",
    "checkmark.shield", "checkmark.shield.fill", "chevron.down", "chevron.left",
    "chevron.left.chevron.right", "chevron.left.forwardslash.chevron.right", "chevron.right",
    "chevron.up.chevron.down", "circle", "circle.dashed", "circle.dotted", "circle.dotted.circle",
    "circle.lefthalf.filled", "clock", "clock.arrow.circlepath", "doc.on.doc", "doc.text",
    "dot.radiowaves.left.and.right", "envelope", "exclamationmark.circle",
    "exclamationmark.triangle", "exclamationmark.triangle.fill", "gearshape", "globe",
    "hand.tap.fill", "hourglass", "info.circle", "info.circle.fill", "keyboard", "keyboard.slash",
    "list.bullet", "lock", "lock.fill", "lock.shield", "macwindow", "magnifyingglass",
    "menubar.rectangle", "mic", "mic.fill", "minus", "moon", "note.text", "paperplane",
    "pause.circle", "pause.circle.fill", "pause.fill", "pencil", "pencil.and.scribble", "person.2",
    "person.2.wave.2", "person.crop.circle", "person.crop.circle.fill", "person.wave.2",
    "play.fill", "plus", "power", "record.circle", "record.circle.fill", "shield", "shippingbox",
    "slider.horizontal.3", "sparkles", "square.and.arrow.up", "square.and.pencil",
    "square.grid.2x2", "stop.circle.fill", "stop.fill", "sun.max", "terminal", "testtube.2",
    "text.alignleft", "text.badge.checkmark", "text.book.closed", "text.quote", "trash", "tray",
    "wand.and.stars", "waveform", "waveform.slash", "xmark", "xmark.circle.fill",
    // Added by the tasks screens.
    "tray.full", "ellipsis", "chevron.up"};

// The expected names of the table entries whose origin is SymbolOrigin::own. Each is also in
// kNames, and the order here does not matter because the test sorts both sides.
const char* const kOwnNames[] = {"bubble.left.and.bubble.right",
                                 "checklist",
                                 "chevron.left.chevron.right",
                                 "circle.dashed",
                                 "circle.dotted",
                                 "circle.dotted.circle",
                                 "circle.lefthalf.filled",
                                 "clock.arrow.circlepath",
                                 "hand.tap.fill",
                                 "keyboard.slash",
                                 "menubar.rectangle",
                                 "pencil.and.scribble",
                                 "person.2.wave.2",
                                 "person.wave.2",
                                 "terminal",
                                 "testtube.2",
                                 "text.book.closed",
                                 "waveform.slash"};

TEST(SymbolSetTest, EveryNameResolvesToAValidSvg) {
  const SymbolSet symbols(defaultAssetFolder() + "/symbols");
  // With the 102 names above the table must hold 103 entries, so a symbol added to the table but
  // not to kNames fails here.
  EXPECT_EQ(symbolTable().size(), std::size(kNames) + 1);  // and the glyph of unknown names
  for (const char* name : kNames) {
    const Symbol symbol = SymbolSet::symbolIcon(name);
    EXPECT_FALSE(symbol.isFallback) << name;
    EXPECT_EQ(symbol.name, name);
    const QString file = symbols.filePath(symbol);
    // A missing file ends the test at once, as parsing it could only repeat the failure.
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(QSvgRenderer(file).isValid()) << file.toStdString();
  }
  // Even the symbol given for an unknown name needs a file that can be drawn.
  EXPECT_TRUE(QSvgRenderer(symbols.filePath(SymbolSet::symbolIcon("no.such.symbol"))).isValid());
}

TEST(SymbolSetTest, OwnGlyphs) {
  QStringList own;
  for (const SymbolEntry& entry : symbolTable()) {
    // The name is passed with its length, so it need not end in a null character.
    if (entry.origin == SymbolOrigin::own)
      own.append(QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size())));
  }
  QStringList expected;
  for (const char* name : kOwnNames)
    expected.append(name);
  // Sorting both lists makes this a comparison of contents, duplicates included, whatever the
  // order of the table.
  own.sort();
  expected.sort();
  EXPECT_EQ(own, expected);
}

TEST(SymbolSetTest, UnknownNamesGiveTheFilledCircle) {
  // The lookup is exact: "trash" exists but "trash.fill" does not, "Mic" differs from "mic" by
  // case alone, and the empty name is unknown too.
  for (const char* name : {"trash.fill", "no.such.symbol", "", "Mic"}) {
    const Symbol symbol = SymbolSet::symbolIcon(name);
    EXPECT_TRUE(symbol.isFallback) << name;
    EXPECT_EQ(symbol, SymbolSet::symbolIcon("gibberish"));
    // The fallback counts as not filled here, so it is treated like an outline symbol when a
    // weight is applied.
    EXPECT_FALSE(SymbolSet::isFilledSymbol(symbol));
  }
}

TEST(SymbolSetTest, ExactlyTheDotFillNamesAreFilled) {
  const QStringList& filled = SymbolSet::filledNames();
  EXPECT_EQ(filled.size(), 17);
  int counted = 0;
  for (const char* name : kNames) {
    // The dot matters: "circle.lefthalf.filled" ends in "filled", not ".fill", and must count as
    // an outline.
    const bool endsInFill = QString::fromLatin1(name).endsWith(".fill");
    EXPECT_EQ(SymbolSet::isFilledSymbol(SymbolSet::symbolIcon(name)), endsInFill) << name;
    counted += endsInFill;
  }
  // Ties the two sides together: filledNames() has 17 entries and 17 of the names above end in
  // ".fill", so an entry missing from either list shows up.
  EXPECT_EQ(counted, 17);
  EXPECT_FALSE(SymbolSet::isFilledSymbol(SymbolSet::symbolIcon("circle.lefthalf.filled")));
}

// The added stroke depends on the weight, the size and whether the symbol is filled. Semibold at
// size 20 adds 0.8 to an outline (4 % of the size) but 0.4 to a filled symbol (2 %), and medium at
// 15 adds 0.3 to an outline (2 %). Regular adds nothing at either size. The first row shows that
// "circle.lefthalf.filled" is widened as an outline.
TEST(SymbolSetTest, StrokeWidthForWeights) {
  const struct {
    const char* name;
    SymbolWeight weight;
    qreal size;
    qreal stroke;
  } cases[] = {
      {"circle.lefthalf.filled", SymbolWeight::semibold, 20, 0.8},
      {"mic.fill", SymbolWeight::semibold, 20, 0.4},
      {"mic", SymbolWeight::semibold, 20, 0.8},
      {"mic", SymbolWeight::medium, 15, 0.3},
      {"mic.fill", SymbolWeight::heavy, 20, 0.7},
      {"mic", SymbolWeight::regular, 20, 0},
      {"mic.fill", SymbolWeight::regular, 40, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(SymbolSet::strokeWidthFor(SymbolSet::symbolIcon(c.name), c.size, c.weight),
                c.stroke, 1e-9)
        << c.name << " " << c.size;
  }
}

// Sums the alpha of the pixels, so partly covered edge pixels count in proportion. A solid 20 x 20
// image would give 400 x 255 = 102000; the 64-bit total leaves room for far larger ones.
qint64 inkOf(const QImage& image) {
  qint64 total = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      total += qAlpha(image.pixel(x, y));
  return total;
}

TEST(SymbolSetTest, HeavierWeightsDrawMoreInkInTheGivenColour) {
  const SymbolSet symbols(defaultAssetFolder() + "/symbols");
  // The four names cover outline and filled symbols, including "circle.lefthalf.filled", whose
  // name suggests filled but which is widened as an outline.
  for (const char* name : {"mic", "mic.fill", "hand.tap.fill", "circle.lefthalf.filled"}) {
    const Symbol symbol = SymbolSet::symbolIcon(name);
    const QImage regular = symbols.render(symbol, 20, 1, Qt::red, SymbolWeight::regular);
    const QImage medium = symbols.render(symbol, 20, 1, Qt::red, SymbolWeight::medium);
    const QImage semibold = symbols.render(symbol, 20, 1, Qt::red, SymbolWeight::semibold);
    EXPECT_EQ(regular.size(), QSize(20, 20));
    // Without this check a blank regular image would still let the two comparisons below pass.
    EXPECT_GT(inkOf(regular), 0) << name;
    EXPECT_GT(inkOf(medium), inkOf(regular)) << name;
    EXPECT_GT(inkOf(semibold), inkOf(medium)) << name;
    // Tinted: every painted pixel is the colour.
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        // Only fully opaque pixels are compared, because the colour of a half-covered edge pixel
        // can shift slightly through rounding. The QColor made from the pixel drops its alpha, so
        // the check is on the colour alone.
        if (qAlpha(semibold.pixel(x, y)) == 255) {
          EXPECT_EQ(QColor(semibold.pixel(x, y)), QColor(Qt::red));
        }
      }
    }
  }
}

TEST(SymbolSetTest, WideningRewritesOnlyTheRootStroke) {
  const QByteArray outline =
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000000" stroke-width="2"><path d="M1 1h2" stroke-width="1.5"/></svg>)";
  // The root's width grows from 2 to 2 + 0.5 = 2.5, while the path keeps the 1.5 it sets for
  // itself.
  const QByteArray widened = widenSvgStrokes(outline, 0.5);
  EXPECT_TRUE(widened.contains(R"(stroke-width="2.5")")) << widened.toStdString();
  EXPECT_TRUE(widened.contains(R"(stroke-width="1.5")")) << widened.toStdString();

  const QByteArray filled =
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#000000"><path d="M0 0h24v24H0z" stroke="none" fill="none"/><path d="M2 2h4v4z"/></svg>)";
  // This root has a fill but no stroke, so widening has to add one: it takes the fill's colour,
  // the extra width itself (0.25) and round joins, which thickens the shape around its edge.
  const QByteArray outlined = widenSvgStrokes(filled, 0.25);
  EXPECT_TRUE(outlined.contains(R"(stroke="#000000")")) << outlined.toStdString();
  EXPECT_TRUE(outlined.contains(R"(stroke-width="0.25")")) << outlined.toStdString();
  EXPECT_TRUE(outlined.contains(R"(stroke-linejoin="round")"));
  // The added attributes must leave a document that still parses.
  EXPECT_TRUE(QSvgRenderer(outlined).isValid());
  // Input without a complete root tag comes back unchanged.
  EXPECT_EQ(widenSvgStrokes("<svg", 1), QByteArray("<svg"));
}

}  // namespace
}  // namespace orvane
