#include "ui/features/account/square_avatar_png.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/features/account/avatar_decode_exception.h"

namespace orvane {

namespace {

// Rounds halves away from zero, and never below one pixel.
int scaledSide(int side, double scale) {
  return std::max(1, static_cast<int>(std::lround(side * scale)));
}

QByteArray encodeSquare(const QImage& frame) {
  const int side = std::min(frame.width(), frame.height());
  const QRect square((frame.width() - side) / 2, (frame.height() - side) / 2, side, side);
  QImage avatar(kAvatarSide, kAvatarSide, QImage::Format_ARGB32_Premultiplied);
  avatar.fill(Qt::transparent);
  {
    QPainter painter(&avatar);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, kAvatarSide, kAvatarSide), frame, square);
  }
  QByteArray png;
  QBuffer out(&png);
  out.open(QIODevice::WriteOnly);
  if (!avatar.save(&out, "PNG") || png.isEmpty())
    throw AvatarDecodeException(QStringLiteral("PNG encode failed"));
  return png;
}

}  // namespace

QByteArray squareAvatarPngNow(const QByteArray& bytes) {
  if (bytes.isEmpty())
    throw AvatarDecodeException(QStringLiteral("empty file"));
  QBuffer input;
  input.setData(bytes);
  input.open(QIODevice::ReadOnly);
  // The reader keeps its default allocation limit: a header that claims a huge picture fails
  // instead of allocating it.
  QImageReader reader(&input);
  const QSize size = reader.size();
  if (!size.isValid())
    throw AvatarDecodeException(reader.errorString());
  if (size.width() < 1 || size.height() < 1)
    throw AvatarDecodeException(QStringLiteral("image has no pixels"));
  const double scale =
      std::min(1.0, double(kAvatarSide) / double(std::min(size.width(), size.height())));
  reader.setScaledSize(QSize(scaledSide(size.width(), scale), scaledSide(size.height(), scale)));
  const QImage frame = reader.read();
  if (frame.isNull())
    throw AvatarDecodeException(reader.errorString());
  if (frame.width() < 1 || frame.height() < 1)
    throw AvatarDecodeException(QStringLiteral("image has no pixels"));
  return encodeSquare(frame);
}

namespace {

// A worker's exception does not cross QtConcurrent unchanged: the outcome comes back as a
// value and is thrown on the awaiting thread.
struct SquareOutcome {
  QByteArray png;
  std::optional<QString> error;
};

SquareOutcome squareOutcome(const QByteArray& bytes) {
  try {
    return {squareAvatarPngNow(bytes), std::nullopt};
  } catch (const AvatarDecodeException& error) {
    return {{}, error.message()};
  } catch (const std::exception& error) {
    return {{}, QString::fromUtf8(error.what())};
  }
}

}  // namespace

QCoro::Task<QByteArray> squareAvatarPng(QByteArray bytes) {
  SquareOutcome outcome = co_await QtConcurrent::run(squareOutcome, bytes);
  if (outcome.error)
    throw AvatarDecodeException(*outcome.error);
  co_return outcome.png;
}

}  // namespace orvane
