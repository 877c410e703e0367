// Gallery screenshots of the design system under the X display: colour roles, text roles,
// buttons in each state, the symbol set, the section icons and the brand marks.
#include <gtest/gtest.h>
#include <QGridLayout>
#include <QPainter>

#include "tests/support/ui/color_roles.h"
#include "tests/support/ui/gallery_page.h"
#include "tests/support/ui/screenshot_runner.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/kit/widgets/brand_icon.h"
#include "ui/kit/widgets/console_nav_icon.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_icon_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/symbol_icon.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {
namespace {

using test::GalleryCaption;
using test::GalleryPage;
using test::ShotContext;

// One colour role: a swatch on the panel surface and its name.
class Swatch : public ThemedWidget {
 public:
  // The role is kept as a pointer to a member of OrvaneColors, so the swatch remembers which
  // colour to read rather than a colour value, and each paint looks it up in the theme's colours
  // of that moment. The fixed 200 by 40 is the frame that the coordinates in paintEvent are laid
  // out for: the chip ends at x 52 and the text runs from 60 to 200.
  Swatch(const Theme& theme, const char* name, QColor OrvaneColors::*role)
      : ThemedWidget(theme), name_(QString::fromLatin1(name)), role_(role) {
    setFixedSize(200, 40);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF chip(0, 4, 52, 32);
    // The bordered panel box goes down first and the role's colour is painted over it, inset by 4
    // on each side. The 52 by 32 chip thus holds a 44 by 24 patch with panel showing all round,
    // which gives a translucent colour a known surface behind it.
    theme().paintBox(painter, chip, BoxStyle{colors().panel, 8, true, colors().line, 1, {}});
    theme().paintBox(painter, chip.adjusted(4, 4, -4, -4),
                     BoxStyle{colors().*role_, 5, true, {}, 0, {}});
    // The two text lines are 16 high each, at y 4 and y 20, so together they span the same 4 to 36
    // as the chip.
    drawElidedLine(painter, QRectF(60, 4, 140, 16), name_,
                   theme().font(OrvaneTextRole::metaMonoSmall), colors().ink);
    // HexArgb puts the alpha before the colour, so a translucent role can be told from an opaque
    // one: an opaque #1a2b3c reads #FF1A2B3C.
    drawElidedLine(painter, QRectF(60, 20, 140, 16),
                   (colors().*role_).name(QColor::HexArgb).toUpper(),
                   theme().font(OrvaneTextRole::metaMonoSmall), colors().inkMuted);
  }

 private:
  QString name_;
  QColor OrvaneColors::*role_;
};

// One text role: its name and a sample in the role, at the role's line height.
class RoleSample : public ThemedWidget {
 public:
  RoleSample(const Theme& theme, OrvaneTextRole role, QString sample)
      : ThemedWidget(theme), role_(role), sample_(std::move(sample)) {
    // The height is the larger of the role's line height and 1.25 times its pixel size, rounded
    // up, plus 4 of air. With a line height of 20 and text of 18 pixels, 22.5 wins over 20,
    // becomes 23 and ends as 27. Without the second term a role with a tight line height could
    // have its glyphs cut.
    setMinimumHeight(int(std::ceil(std::max(theme.lineHeight(role),
                                            theme.textPixels(textSpec(role).size) * 1.25))) +
                     4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = theme().font(role_);
    // The name has a fixed column of 130 and the sample starts at 136, so the samples of one grid
    // column line up. The sample gets whatever width is left and is elided when that is too
    // little.
    drawElidedLine(painter, QRectF(0, 0, 130, height()), toWireName(role_),
                   theme().font(OrvaneTextRole::metaMonoSmall), colors().inkMuted);
    drawElidedLine(painter, QRectF(136, 0, width() - 136, height()), sample_, font, colors().ink);
  }

 private:
  OrvaneTextRole role_;
  QString sample_;
};

// The test framework builds the fixture anew for each test, so no runner is shared between
// galleries. Each test hands the runner a builder that makes a fresh page from the theme, language
// and strings in its ShotContext, then checks how many shots came back.
class ThemeGalleryTest : public ::testing::Test {
 protected:
  test::ScreenshotRunner runner;
};

TEST_F(ThemeGalleryTest, ColourRoles) {
  const QStringList shots = runner.captureAll(
      "theme", "colours", QSize(1000, 560),
      [](const ShotContext& context) {
        auto page = std::make_unique<GalleryPage>(context.theme);
        QGridLayout* grid = page->addGrid("colour roles");
        int i = 0;
        for (const auto& [name, role] : test::kColorRoles) {
          // Four swatches to a row: the sixth role has i = 5 and lands in row 1, column 1. Adding
          // a widget to a layout gives it to the widget the layout belongs to, which later deletes
          // it, hence the bare new here and in the other galleries.
          grid->addWidget(new Swatch(context.theme, name, role), i / 4, i % 4);
          ++i;
        }
        // Surfaces drawn on the canvas.
        page->addStretch();
        return page;
      },
      test::ShotLanguages::englishOnly);
  // The expected counts follow the languages: two shots for each, so 2 for an English-only gallery
  // and 4 for one taken in both languages.
  EXPECT_EQ(shots.size(), 2);
}

TEST_F(ThemeGalleryTest, TextRoles) {
  const QStringList shots =
      runner.captureAll("theme", "text-roles", QSize(1880, 1000), [](const ShotContext& context) {
        // Both samples must end in a space followed by the digits, because the split into words
        // and figures below cuts at the last space.
        const QString sample = context.language == LumethUILanguage::en
                                   ? QStringLiteral("Dictate anywhere 0123456789")
                                   : QStringLiteral("随时随地语音输入 0123456789");
        auto page = std::make_unique<GalleryPage>(context.theme);
        QGridLayout* grid = page->addGrid("text roles");
        const auto roles = wireValues<OrvaneTextRole>();
        // Rounding up gives the first column the extra role when the count is odd. With 15 roles
        // half is 8: index 7 closes the first column and index 8 opens the second at row 0.
        const int half = int(roles.size() + 1) / 2;
        // The display sizes show the words alone (the number roles their figures), so that
        // they fit their column.
        const QString words = sample.section(' ', 0, -2);
        // Negative fields count from the end, so "Dictate anywhere 0123456789" splits into
        // "Dictate anywhere" above and "0123456789" here.
        const QString figures = sample.section(' ', -1);
        // A role below size 40 shows the whole sample. From 40 up, one with tabular figures shows
        // the digits and any other shows the words.
        const auto sampleOf = [&](OrvaneTextRole role) {
          const TextSpec spec = textSpec(role);
          return spec.size < 40 ? sample : spec.tabularFigures ? figures : words;
        };
        for (int i = 0; i < int(roles.size()); ++i)
          grid->addWidget(new RoleSample(context.theme, roles[i], sampleOf(roles[i])), i % half,
                          i / half);
        page->addStretch();
        return page;
      });
  EXPECT_EQ(shots.size(), 4);
}

TEST_F(ThemeGalleryTest, ButtonsInEveryState) {
  // These strings are captions and also the first half of each button's object name. The
  // interaction step after the build finds buttons by those names, so a state renamed here must be
  // renamed there too.
  const QStringList states = {"idle", "hovered", "pressed", "disabled"};
  const QStringList shots = runner.captureAll(
      "theme", "buttons", QSize(980, 420),
      [&](const ShotContext& context) {
        auto page = std::make_unique<GalleryPage>(context.theme);
        const Theme& theme = context.theme;
        const AppL10n& l10n = context.l10n;
        QGridLayout* grid = page->addGrid("primary · secondary · ghost · icon");
        for (int column = 0; column < states.size(); ++column) {
          grid->addWidget(new GalleryCaption(theme, states[column]), 0, column + 1);
          // The disabled column differs from the idle one only in its empty handler. The empty
          // function is spelled out with its type because the two branches of the conditional need
          // a common type for the lambda to convert to.
          const std::function<void()> handler =
              states[column] == "disabled" ? std::function<void()>() : [] {};
          // The position in this list becomes the row number in the object name. Four buttons here
          // and three appended below make rows 0 to 6.
          QList<QWidget*> buttons{
              new OrvanePrimaryButton(theme, l10n.string("uiSave"), handler),
              new OrvaneSecondaryButton(theme, l10n.string("uiCancel"), handler),
              new OrvaneGhostButton(theme, l10n.string("uiClearAll"), handler,
                                    {false, true, "trash", 13, 400}),
              new OrvaneIconButton(theme, "trash", handler, l10n.string("uiDelete"), true)};
          auto* large = new OrvanePrimaryButton(theme, l10n.string("uiContinue"), handler, true);
          buttons.append(large);
          auto* withIcon = new OrvaneSecondaryButton(theme, l10n.string("uiCopy"), handler, true);
          withIcon->setIcon("doc.on.doc");
          buttons.append(withIcon);
          buttons.append(new OrvaneGhostButton(theme, l10n.string("uiOpen"), handler,
                                               {true, false, {}, 12, 600}));
          for (int row = 0; row < buttons.size(); ++row) {
            buttons[row]->setObjectName(QStringLiteral("%1-%2").arg(states[column]).arg(row));
            // Row 0 holds the captions, so buttons start one row down and column 0 stays empty.
            // The left alignment keeps a button at its own width instead of stretching it across
            // the cell.
            grid->addWidget(buttons[row], row + 1, column + 1, Qt::AlignLeft);
          }
        }
        page->addStretch();
        return page;
      },
      test::ShotLanguages::both,
      [&](QWidget& page) {
        // The 7 must match the number of buttons built per column. A button added to the list
        // without raising it would be drawn idle in the hovered and pressed columns.
        for (int row = 0; row < 7; ++row) {
          test::hover(test::byKey(page, QStringLiteral("hovered-%1").arg(row)));
          QWidget* pressed = test::byKey(page, QStringLiteral("pressed-%1").arg(row));
          // The pointer enters before the button goes down, as with a real mouse, and no release
          // follows, so the button is still held when the shot is taken.
          test::hover(pressed);
          test::pressOnly(pressed);
          // The disabled buttons are hovered as well, so the shot would reveal one that reacts to
          // the pointer.
          test::hover(test::byKey(page, QStringLiteral("disabled-%1").arg(row)));
        }
      });
  EXPECT_EQ(shots.size(), 4);
}

TEST_F(ThemeGalleryTest, SymbolsAtThreeWeights) {
  const QStringList shots = runner.captureAll(
      "theme", "symbols", QSize(1880, 760),
      [](const ShotContext& context) {
        auto page = std::make_unique<GalleryPage>(context.theme);
        QGridLayout* grid =
            page->addGrid("symbols: regular · medium · semibold at 20, and 24 semibold");
        int i = 0;
        for (const SymbolEntry& entry : symbolTable()) {
          // The length is passed along because the name is a pointer and a size, which need not
          // end in a zero byte.
          const QString name = QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size()));
          auto* cell = new QWidget;
          auto* row = new QHBoxLayout(cell);
          row->setContentsMargins(0, 0, 0, 0);
          row->setSpacing(6);
          for (const SymbolWeight weight :
               {SymbolWeight::regular, SymbolWeight::medium, SymbolWeight::semibold})
            row->addWidget(new SymbolIcon(context.theme, name, 20, {}, weight));
          // The colour is given as a function of the palette, not as a value, so the same line
          // yields the accent of whichever theme the page is built with.
          row->addWidget(new SymbolIcon(
              context.theme, name, 24, [](const OrvaneColors& c) { return c.accent; },
              SymbolWeight::semibold));
          auto* caption = new GalleryCaption(context.theme, name);
          // One width for all captions keeps a long symbol name from widening its grid column.
          caption->setFixedWidth(190);
          row->addWidget(caption);
          // Six cells to a row: i = 13 goes to row 2, column 1.
          grid->addWidget(cell, i / 6, i % 6);
          ++i;
        }
        page->addStretch();
        return page;
      },
      test::ShotLanguages::englishOnly);
  EXPECT_EQ(shots.size(), 2);
}

TEST_F(ThemeGalleryTest, NavIconsAndBrand) {
  const QStringList shots = runner.captureAll(
      "theme", "marks", QSize(760, 330),
      [](const ShotContext& context) {
        auto page = std::make_unique<GalleryPage>(context.theme);
        const Theme& theme = context.theme;
        for (const int side : {20, 40}) {
          QHBoxLayout* row = page->addRow(QStringLiteral("section icons at %1").arg(side));
          for (const NavSection section : wireValues<NavSection>()) {
            // Each section appears twice in a row, first with no colour function given and then in
            // the strong accent, so the two can be compared side by side.
            row->addWidget(new ConsoleNavIcon(theme, section, {}, side));
            row->addWidget(new ConsoleNavIcon(
                theme, section, [](const OrvaneColors& c) { return c.accentStrong; }, side));
          }
          row->addStretch();
        }
        QHBoxLayout* brand =
            page->addRow("brand: sidebar logo (36, radius 9, inverted when dark), marks");
        auto* logo = new BrandIcon(theme, 36);
        logo->setCornerRadius(9);
        // The logo and the last mark are inverted in the dark theme only, while the plain icon
        // between them is left alone, so a dark shot shows both treatments.
        logo->setInvert(theme.isDark());
        brand->addWidget(logo);
        auto* plain = new BrandIcon(theme, 64);
        brand->addWidget(plain);
        auto* mark = new BrandIcon(theme, 64, BrandIcon::kBrandMark);
        mark->setInvert(theme.isDark());
        brand->addWidget(mark);
        brand->addStretch();
        page->addStretch();
        return page;
      },
      test::ShotLanguages::englishOnly);
  EXPECT_EQ(shots.size(), 2);
}

}  // namespace
}  // namespace orvane
