#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QtEndian>

namespace orvane::test {

// A picture of `size` whose centred square is `centre` and whose outer bands are `band`.
inline QImage bandedImage(QSize size, QColor centre, QColor band) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(band);
  const int side = std::min(size.width(), size.height());
  QPainter painter(&image);
  painter.fillRect(QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side),
                   centre);
  return image;
}

inline QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  image.save(&out, format, quality);
  return bytes;
}

// A two-frame animated GIF of `side` x `side`: the first frame all palette entry 0 (red), the
// second all entry 1 (blue). Qt writes no GIF, so the bytes are put together here: every pixel
// code follows a clear code, which keeps the LZW code width at three bits.
inline QByteArray twoFrameGif(int side) {
  QByteArray gif("GIF89a");
  const auto u16 = [&gif](int value) {
    gif.append(char(value & 0xff));
    gif.append(char((value >> 8) & 0xff));
  };
  u16(side);
  u16(side);
  gif.append(char(0xf0));  // a global table of two colours
  gif.append(char(0));
  gif.append(char(0));
  gif.append("\xff\x00\x00\x00\x00\xff", 6);  // red, blue
  gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  for (int index = 0; index < 2; ++index) {
    gif.append("\x21\xf9\x04\x04\x0a\x00\x00\x00", 8);  // 100 ms, keep the frame
    gif.append(char(0x2c));
    u16(0);
    u16(0);
    u16(side);
    u16(side);
    gif.append(char(0));
    gif.append(char(2));  // minimum code size
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    const auto put = [&](int code) {
      bits |= quint32(code) << count;
      count += 3;
      while (count >= 8) {
        data.append(char(bits & 0xff));
        bits >>= 8;
        count -= 8;
      }
    };
    for (int pixel = 0; pixel < side * side; ++pixel) {
      put(4);  // clear
      put(index);
    }
    put(5);  // end of information
    if (count > 0)
      data.append(char(bits & 0xff));
    for (qsizetype at = 0; at < data.size(); at += 255) {
      const QByteArray block = data.mid(at, 255);
      gif.append(char(block.size()));
      gif.append(block);
    }
    gif.append(char(0));
  }
  gif.append(char(0x3b));
  return gif;
}

}  // namespace orvane::test
