#pragma once

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QStringList>

namespace orvane::platform::overlay_test {

// Loads DejaVu Sans and Noto Sans CJK SC as the application's fonts, so that measurements and
// screenshots repeat on every machine. False when a font file is missing.
inline bool pinFonts() {
  static const bool pinned = [] {
    const int latin =
        QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const int cjk =
        QFontDatabase::addApplicationFont("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    if (latin < 0 || cjk < 0)
      return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    QGuiApplication::setFont(font);
    return true;
  }();
  return pinned;
}

// The folder the tests of one label write their screenshots to, inside the build tree.
inline QString screenshotFolder(const QString& label = QStringLiteral("overlay-model")) {
  const QString build = qEnvironmentVariable("ORVANE_BUILD_DIR", QDir::tempPath());
  const QString folder = build + QStringLiteral("/test-output/") + label;
  QDir().mkpath(folder);
  return folder;
}

inline void saveScreenshot(const QImage& image, const QString& name,
                           const QString& label = QStringLiteral("overlay-model")) {
  image.save(screenshotFolder(label) + u'/' + name + QStringLiteral(".png"));
}

}  // namespace orvane::platform::overlay_test
