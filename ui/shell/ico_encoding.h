#pragma once

#include <QByteArray>

#include "core/src/util/invalid_argument_exception.h"

namespace orvane {

// An argument of the icon encoder that it cannot take; names the argument.
class IcoArgumentException : public InvalidArgumentException {
 public:
  IcoArgumentException(QString argument, QString message)
      : InvalidArgumentException(std::move(message)), argument_(std::move(argument)) {}
  const QString& argument() const { return argument_; }
  QString toString() const override {
    return QStringLiteral("Invalid argument (%1): %2").arg(argument_, message());
  }

 private:
  QString argument_;
};

// The tray's icons are 32 x 32.
inline constexpr int kTrayIconPixels = 32;
inline constexpr int kTrayIconRgbaBytes = kTrayIconPixels * kTrayIconPixels * 4;
inline constexpr int kTrayIconFileBytes = 4286;

// A one-image icon file of a 32 x 32 RGBA picture (rows top to bottom, 4 bytes a pixel): the
// icon header, one directory entry, a 32-bit bitmap stored bottom row first as blue, green, red
// and alpha, and an empty transparency mask. Throws IcoArgumentException ("rgba") for any other
// length.
QByteArray encodeIco(const QByteArray& rgba);

}  // namespace orvane
