#pragma once

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QString>
#include <optional>

#include "ui/kit/theme/symbol_set.h"
#include "ui/shell/window_host.h"

namespace orvane {

// The tray icons' folder: "cache/tray" in the application-data folder (one trailing "/" of
// that folder dropped first).
QString trayIconDirectoryIn(const QString& appDataDirectory);

// A symbol drawn at 0.86 times `pixels`, centred in a square of `pixels`, as RGBA bytes (rows
// top to bottom, 4 bytes a pixel); none when nothing could be drawn.
std::optional<QByteArray> rasterizeSymbolRgba(const SymbolSet& symbols, const QString& glyph,
                                              int pixels, const QColor& color);

// Renders the tray's icon files: one file per glyph and brightness, white on a dark system
// and near-black on a light one, written once into the icon folder and then reused while it
// exists. File names come from the application's own symbol names only.
class TrayIconRenderer {
 public:
  static constexpr const char* kLoggerName = "orvane.app.tray.icon";
  static constexpr int kPixels = 32;
  static constexpr qreal kGlyphScale = 0.86;
  static constexpr QRgb kLightInk = 0xFF1A1A1A;

  TrayIconRenderer(QString iconDirectory, const SymbolSet& symbols)
      : iconDirectory_(std::move(iconDirectory)), symbols_(symbols) {}

  const QString& iconDirectory() const { return iconDirectory_; }
  // "tray-record-circle-fill-dark-32.ico" for "record.circle.fill" on a dark system.
  static QString fileNameFor(const QString& glyph, WindowBrightness brightness);

  // The icon file of the glyph; none when it could not be drawn or written (logged).
  QCoro::Task<std::optional<QString>> pathFor(QString glyph, WindowBrightness brightness);

 private:
  QString iconDirectory_;
  const SymbolSet& symbols_;
  QHash<QString, QString> cache_;
};

}  // namespace orvane
