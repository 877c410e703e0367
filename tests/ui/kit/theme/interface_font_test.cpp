// Latin text, its punctuation included, is drawn by a Latin face and Chinese text by the
// Chinese face, whatever the desktop names as its interface font: a real face, the bare X
// server's alias "Sans Serif", or a CJK face.
#include <gtest/gtest.h>

#include <array>

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/interface_font.h"
#include "ui/kit/theme/theme.h"

namespace orvane {
namespace {

// The face that draws each character of `text` in `font`, in text order.
QStringList facesOf(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  for (int i = 0; i < text.size(); ++i) {
    const QList<QGlyphRun> runs = layout.glyphRuns(i, 1);
    faces << (runs.isEmpty() ? QString() : runs.first().rawFont().familyName());
  }
  return faces;
}

::testing::AssertionResult drawnBy(const QString& text, const QFont& font, const QString& face) {
  const QStringList faces = facesOf(text, font);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!text.at(i).isSpace() && faces[i] != face)
      return ::testing::AssertionFailure()
             << "\"" << QString(text.at(i)).toStdString() << "\" of \"" << text.toStdString()
             << "\" drawn by " << faces[i].toStdString() << ", not " << face.toStdString();
  }
  return ::testing::AssertionSuccess();
}

const QString kEnglish =
    QStringLiteral("Your device\u2019s \u201Cmicrophone\u201D \u2014 loading\u2026");
const QString kChinese = QStringLiteral("正在识别");

class InterfaceFontTest : public ::testing::TestWithParam<const char*> {};

TEST_P(InterfaceFontTest, LatinTextComesFromALatinFaceWhateverTheDesktopNames) {
  ASSERT_TRUE(QFontDatabase::families().contains("Noto Sans CJK SC"));
  const QString latin = latinInterfaceFamily(QString::fromLatin1(GetParam()));
  EXPECT_TRUE(drawsLatinText(latin)) << latin.toStdString();
  QFont font;
  font.setFamilies(interfaceFamilies(latin));
  font.setPointSizeF(13);
  EXPECT_TRUE(drawnBy(kEnglish, font, latin));
  EXPECT_TRUE(drawnBy(kChinese, font, QStringLiteral("Noto Sans CJK SC")));
}

std::string desktopFontCaseName(const ::testing::TestParamInfo<const char*>& info) {
  static const std::array<const char*, 4> names = {"sansSerifAlias", "cjkFace", "latinFace",
                                                   "none"};
  return names.at(info.index);
}

INSTANTIATE_TEST_SUITE_P(DesktopFonts, InterfaceFontTest,
                         ::testing::Values("Sans Serif", "Noto Sans CJK SC", "DejaVu Sans", ""),
                         desktopFontCaseName);

TEST(LatinFaceTest, ARealLatinDesktopFaceIsKept) {
  ASSERT_TRUE(drawsLatinText("DejaVu Sans")) << "install fonts-dejavu-core (scripts/bootstrap.sh)";
  EXPECT_EQ(latinInterfaceFamily("DejaVu Sans"), "DejaVu Sans");
  EXPECT_FALSE(drawsLatinText("Noto Sans CJK SC"));
  EXPECT_FALSE(drawsLatinText("Sans Serif"));
}

// The theme's roles and the application's own font (text fields, menus, Qt's dialogs) both
// draw English in the Latin face and Chinese in the Chinese face, also on the bare X server's
// "Sans Serif".
TEST(LatinFaceTest, ThemeRolesAndTheApplicationFontSeparateLatinFromChinese) {
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(application, nullptr);
  const QFont before = QApplication::font();
  QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 10));
  {
    Theme theme(LumethColorScheme::light, defaultAssetFolder());
    theme.applyTo(*application);
    const QString latin = theme.latinFamily();
    EXPECT_TRUE(drawsLatinText(latin)) << latin.toStdString();
    for (const OrvaneTextRole role : {OrvaneTextRole::body, OrvaneTextRole::rowDetail,
                                      OrvaneTextRole::subtitle, OrvaneTextRole::toast}) {
      EXPECT_TRUE(drawnBy(kEnglish, theme.font(role), latin));
      EXPECT_TRUE(drawnBy(kChinese, theme.font(role), QStringLiteral("Noto Sans CJK SC")));
    }
    EXPECT_TRUE(drawnBy(kEnglish, QApplication::font(), latin));
    EXPECT_TRUE(drawnBy(kChinese, QApplication::font(), QStringLiteral("Noto Sans CJK SC")));
    EXPECT_EQ(QApplication::font().pointSize(), 10) << "the desktop's size stays";
  }
  QApplication::setFont(before);
}

}  // namespace
}  // namespace orvane
