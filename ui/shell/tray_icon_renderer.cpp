/*
 * Turns a glyph name and a brightness into the path of an icon file. pathFor looks in its
 * in-memory cache first; on a miss it draws the symbol to RGBA bytes, encodes them as ICO, writes
 * the file and only then records the path. A failed attempt therefore leaves nothing cached, and
 * the next call tries again.
 */
#include "ui/shell/tray_icon_renderer.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include "core/src/util/atomic_file.h"
#include "core/src/util/logger.h"
#include "ui/shell/ico_encoding.h"

namespace orvane {

namespace {

QString brightnessName(WindowBrightness brightness) {
  return brightness == WindowBrightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

}  // namespace

QString trayIconDirectoryIn(const QString& appDataDirectory) {
  QString base = appDataDirectory;
  // One slash at most goes: "/data/" gives "/data/cache/tray".
  if (base.endsWith(QLatin1Char('/')))
    base.chop(1);
  return base + QStringLiteral("/cache/tray");
}

std::optional<QByteArray> rasterizeSymbolRgba(const SymbolSet& symbols, const QString& glyph,
                                              int pixels, const QColor& color) {
  if (pixels <= 0)
    return std::nullopt;
  QImage square(pixels, pixels, QImage::Format_RGBA8888);
  // A new QImage holds uninitialised pixels, so the transparent background has to be filled in.
  square.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the pixels are read. At 32 pixels the symbol size is
    // 0.86 * 32 = 27.52.
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal size = TrayIconRenderer::kGlyphScale * pixels;
    symbols.paint(painter, QRectF(0, 0, pixels, pixels), SymbolSet::symbolIcon(glyph), size, color);
  }
  const QByteArray bytes(reinterpret_cast<const char*>(square.constBits()),
                         qsizetype(square.sizeInBytes()));
  // Expects unpadded rows: 32 * 32 * 4 = 4096 bytes. An image that could not be allocated has 0
  // bytes and ends here.
  if (bytes.size() != qsizetype(pixels) * pixels * 4)
    return std::nullopt;
  return bytes;
}

QString TrayIconRenderer::fileNameFor(const QString& glyph, WindowBrightness brightness) {
  static const QRegularExpression kNotAlphanumeric(QStringLiteral("[^A-Za-z0-9]+"));
  QString stem = glyph;
  stem.replace(kNotAlphanumeric, QStringLiteral("-"));
  return QStringLiteral("tray-%1-%2-%3.ico").arg(stem, brightnessName(brightness)).arg(kPixels);
}

QCoro::Task<std::optional<QString>> TrayIconRenderer::pathFor(QString glyph,
                                                              WindowBrightness brightness) {
  const QString key =
      QStringLiteral("%1|%2|%3").arg(glyph, brightnessName(brightness)).arg(kPixels);
  const auto cached = cache_.constFind(key);
  // The file is checked too, so an icon deleted from disk is drawn again.
  if (cached != cache_.constEnd() && QFileInfo::exists(*cached))
    co_return *cached;
  try {
    const QColor ink =
        brightness == WindowBrightness::dark ? QColor(Qt::white) : QColor::fromRgba(kLightInk);
    const std::optional<QByteArray> rgba = rasterizeSymbolRgba(symbols_, glyph, kPixels, ink);
    if (!rgba)
      co_return std::nullopt;
    const QString path = iconDirectory_ + QLatin1Char('/') + fileNameFor(glyph, brightness);
    auto writing = atomicWriteBytes(path, encodeIco(*rgba));
    co_await writing;
    cache_.insert(key, path);
    co_return path;
  } catch (const std::exception& error) {
    Logger(QString::fromLatin1(kLoggerName))
        .warning(QStringLiteral("tray icon rendering failed for \"%1\": ").arg(glyph) +
                 QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}

}  // namespace orvane
