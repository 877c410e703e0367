// The colour roles of both schemes, the text roles and how a role becomes a font, and the
// theme following the appearance.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QStyle>

#include "tests/support/ui/color_roles.h"
#include "tests/support/ui/qt_gui_printers.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/theme.h"

namespace orvane {
namespace {

const OrvaneColors& light() {
  return OrvaneColors::of(LumethColorScheme::light);
}
const OrvaneColors& dark() {
  return OrvaneColors::of(LumethColorScheme::dark);
}

// Walks the table of role names and member pointers and collects the roles whose colour is equal
// in both schemes. The expected list is in table order, so reordering the table changes the result
// too.
TEST(PaletteTest, OnlyTheStatusRolesAreAlikeInBothSchemes) {
  QStringList alike;
  for (const auto& [name, role] : test::kColorRoles) {
    EXPECT_TRUE((light().*role).isValid()) << name;
    if (light().*role == dark().*role)
      alike.append(QString::fromLatin1(name));
  }
  EXPECT_EQ(alike, (QStringList{"danger", "warning", "success", "dangerText"}));
  // Pins the table's size: a role added to or dropped from it has to be counted here as well.
  EXPECT_EQ(std::size(test::kColorRoles), 35u);
}

TEST(PaletteTest, SchemesAndTheirShadows) {
  // fromRgba reads 0xAARRGGBB and keeps the alpha, which the QColor constructor taking a QRgb
  // would replace by 255. The toast shadow's 0x61, for example, is an alpha of 97.
  EXPECT_EQ(light().canvas, QColor::fromRgba(0xFFF1F1F3));
  EXPECT_EQ(dark().canvas, QColor::fromRgba(0xFF0A0A0B));
  EXPECT_EQ(dark().hairline.alpha(), 0x12);
  EXPECT_EQ(light().toastShadow(),
            (BoxShadow{QPointF(0, 12), 30, -10, QColor::fromRgba(0x610B0B0C)}));
  EXPECT_EQ(dark().sheetShadow(),
            (BoxShadow{QPointF(0, 30), 70, -24, QColor::fromRgba(0xB3000000)}));
  // The light scheme still returns a sidebar shadow, but with alpha 0 it paints nothing.
  EXPECT_EQ(light().sidebarShadow().color.alpha(), 0);
  EXPECT_EQ(dark().sidebarShadow().color, QColor::fromRgba(0x3D000000));
}

// A first argument of 0 gives no gradient at all, 1 ends in a mix of accent and track, and 2 ends
// in the pure accent.
TEST(PaletteTest, PolishFillGradient) {
  EXPECT_FALSE(light().polishFillGradient(0, 0, 100).has_value());
  const auto half = light().polishFillGradient(1, 0, 100);
  ASSERT_TRUE(half.has_value());
  EXPECT_EQ(half->stops().front().second, light().track);
  // 72 % of the accent over the light track.
  EXPECT_EQ(half->stops().back().second.toRgb().rgba(), qRgba(100, 124, 168, 255));
  const auto full = dark().polishFillGradient(2, 0, 100);
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->stops().back().second, dark().accent);
}

TEST(PaletteTest, CompositingOverATranslucentColour) {
  // Both alphas are 128/255, about 0.502. The result's alpha is 0.502 + 0.502 x 0.498 = 0.752; red
  // keeps 0.502 / 0.752 = 0.67 of the colour and blue the other 0.33. The tolerance absorbs the
  // rounding.
  const QColor result = compositeOver(QColor(255, 0, 0, 128), QColor(0, 0, 255, 128));
  EXPECT_NEAR(result.alphaF(), 0.75, 0.01);
  EXPECT_NEAR(result.redF(), 0.67, 0.01);
  EXPECT_NEAR(result.blueF(), 0.33, 0.01);
}

TEST(TextRoleTest, TabularFiguresOnlyOnTheNumberRoles) {
  QStringList tabular;
  // Goes through each role that has a wire name, so a new role with tabular figures fails here
  // until it is listed.
  for (const OrvaneTextRole role : wireValues<OrvaneTextRole>()) {
    if (textSpec(role).tabularFigures)
      tabular.append(toWireName(role));
  }
  EXPECT_EQ(tabular, (QStringList{"usageNumber", "timer"}));
}

TEST(TextRoleTest, FamilyTable) {
  // The system family has no name or fallback of its own; the theme fills in the Latin face and
  // the Chinese one, as ThemeFontTest checks below.
  EXPECT_TRUE(DsFonts::familyName(FontFamily::system).isEmpty());
  EXPECT_TRUE(DsFonts::fallback(FontFamily::system).isEmpty());
  EXPECT_EQ(DsFonts::familyName(FontFamily::display), "Space Grotesk");
  EXPECT_EQ(DsFonts::fallback(FontFamily::display).last(), "Noto Sans CJK SC");
  EXPECT_EQ(DsFonts::fallback(FontFamily::mono).last(), "monospace");
  EXPECT_EQ(DsFonts::weightVariationFor("Geist Mono", textSpec(OrvaneTextRole::eyebrow).weight),
            500);
  // A family without a known weight axis gives no value, as opposed to a default weight.
  EXPECT_FALSE(DsFonts::weightVariationFor("Helvetica Neue", 500).has_value());
}

TEST(TextScaleTest, FollowsTheLogicalDpiWithinItsBounds) {
  const struct {
    qreal dpi;
    qreal factor;
  } cases[] = {{96, 1.0}, {72, 1.0}, {120, 1.25}, {134.4, 1.4}, {192, 1.4}, {0, 1.0}};
  for (const auto& c : cases) {
    const TextScale scale = TextScale::forDpi(c.dpi);
    EXPECT_DOUBLE_EQ(scale.factor, c.factor) << c.dpi;
    // A 13-pixel role drawn on that screen takes 13 x factor pixels.
    EXPECT_NEAR(scale.pointSizeFor(13) * scale.logicalDpi / 72, 13 * c.factor, 1e-9) << c.dpi;
  }
}

class ThemeFontTest : public ::testing::Test {
 protected:
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
};

TEST_F(ThemeFontTest, SystemRolesUseTheLatinInterfaceFaceThenChinese) {
  const QFont body = theme.font(OrvaneTextRole::body);
  // The order decides who draws what: Qt tries the families from first to last, so the Latin face
  // must precede the Chinese one, which has Latin letters too.
  EXPECT_EQ(body.families(), (QStringList{theme.latinFamily(), "Noto Sans CJK SC"}));
}

TEST_F(ThemeFontTest, NamedFamiliesResolveToTheInstalledFaceOfEachWeight) {
  // The static file of each weight stands for the variable font's "wght" axis.
  for (const FontFamily family : {FontFamily::display, FontFamily::mono}) {
    for (const int weight : {300, 400, 500, 600}) {
      const QFont font = theme.font(TextSpec{family, 14, weight, 1, 0, false});
      // QFontInfo describes the face that was actually matched, while QFont only repeats what was
      // asked for, so a missing weight file shows up here.
      const QFontInfo info(font);
      EXPECT_EQ(info.family(), DsFonts::familyName(family)) << weight;
      EXPECT_EQ(info.weight(), weight) << info.family().toStdString();
    }
  }
}

TEST_F(ThemeFontTest, EyebrowIsGeistMonoAtFiveHundred) {
  const QFont eyebrow = theme.font(OrvaneTextRole::eyebrow);
  EXPECT_EQ(eyebrow.families().front(), "Geist Mono");
  EXPECT_EQ(eyebrow.weight(), 500);
  // 0.88 x 64 is 56.32, so a value cut to whole 64ths becomes 56/64 = 0.875, well inside the
  // tolerance.
  EXPECT_NEAR(eyebrow.letterSpacing(), 0.88, 1.0 / 64);  // QFont keeps 1/64 pixel
  EXPECT_EQ(QFontInfo(eyebrow).family(), "Geist Mono");
}

TEST_F(ThemeFontTest, ChineseTextHasAFace) {
  EXPECT_TRUE(QFontDatabase::families().contains("Noto Sans CJK SC"))
      << "install fonts-noto-cjk (scripts/bootstrap.sh)";
  const QFontMetricsF metrics(theme.font(OrvaneTextRole::display));
  // Either answer will do: the display role's own metrics may cover the character, or else the
  // Chinese face must.
  EXPECT_TRUE(metrics.inFontUcs4(U'语') ||
              QFontMetricsF(QFont("Noto Sans CJK SC")).inFontUcs4(U'语'));
}

TEST(ThemeTest, FollowsTheAppearanceAndStylesTheNativeWidgets) {
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(application, nullptr);
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  theme.applyTo(*application);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), light().canvas);
  QSignalSpy changed(&theme, &Theme::changed);
  theme.setColorScheme(LumethColorScheme::dark);
  // Setting the scheme already in use must not emit changed again, hence the count of 1 after two
  // calls.
  theme.setColorScheme(LumethColorScheme::dark);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(theme.isDark());
  EXPECT_EQ(theme.colors(), dark());
  // applyTo was called only once, under the light scheme, so the theme itself has to restyle the
  // application when the scheme changes.
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), dark().canvas);
  EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), dark().accentWash);
  EXPECT_TRUE(application->styleSheet().contains("rgba(255, 255, 255, 36)"))  // dark lineStrong
      << application->styleSheet().toStdString();
  EXPECT_EQ(application->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 400);
  // The application object is shared by the tests of this process, so the style sheet is removed
  // before the next one runs.
  application->setStyleSheet({});
}

}  // namespace
}  // namespace orvane
