/*
 * Writes a small picture as an icon file in memory. encodeIco checks the length, then appends each
 * field in file order, so the order of the appends is the layout. The sizes and the offset written
 * early come from the constants below and must match what is appended later.
 */
#include "ui/shell/ico_encoding.h"

#include <QtEndian>

namespace orvane {

namespace {

constexpr int kHeaderBytes = 6;
constexpr int kDirectoryEntryBytes = 16;
constexpr int kBitmapHeaderBytes = 40;
constexpr int kRowBytes = kTrayIconPixels * 4;
// One bit a pixel, rows padded to 4 bytes.
constexpr int kMaskBytes = kTrayIconPixels * 4;
constexpr int kImageOffset = kHeaderBytes + kDirectoryEntryBytes;
// 4096 + 128 = 4224 bytes; the bitmap header makes it 4264, and the 22 bytes before the image
// bring the file to the 4286 of kTrayIconFileBytes.
constexpr int kBitmapDataBytes = kTrayIconRgbaBytes + kMaskBytes;
constexpr int kImageBytes = kBitmapHeaderBytes + kBitmapDataBytes;

// The format is little-endian, so the bytes go out in that order on every machine: 32 becomes the
// bytes 32 and 0.
void put16(QByteArray& out, quint16 value) {
  char bytes[2];
  qToLittleEndian(value, bytes);
  out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

}  // namespace

QByteArray encodeIco(const QByteArray& rgba) {
  if (rgba.size() != kTrayIconRgbaBytes)
    throw IcoArgumentException(QStringLiteral("rgba"),
                               QStringLiteral("expected 4096 bytes for a 32×32 RGBA image"));
  QByteArray out;
  out.reserve(kTrayIconFileBytes);
  put16(out, 0);  // reserved
  put16(out, 1);  // an icon
  put16(out, 1);  // one image
  out.append(char(kTrayIconPixels));
  out.append(char(kTrayIconPixels));
  out.append(char(0));  // no palette
  out.append(char(0));  // reserved
  put16(out, 1);        // colour planes
  put16(out, 32);       // bits per pixel
  put32(out, kImageBytes);
  put32(out, kImageOffset);

  put32(out, kBitmapHeaderBytes);
  put32(out, kTrayIconPixels);
  // The field holds 64 for an icon 32 high, since both parts count as rows of one bitmap.
  put32(out, 2 * kTrayIconPixels);  // the colour image and the mask
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);  // no compression
  put32(out, kBitmapDataBytes);
  out.append(16, char(0));  // resolution and colour counts

  // Row 31 comes first, read from offset 31 * 128 = 3968, and row 0 last.
  for (int row = kTrayIconPixels - 1; row >= 0; --row) {
    const char* pixel = rgba.constData() + row * kRowBytes;
    for (int x = 0; x < kTrayIconPixels; ++x, pixel += 4) {
      out.append(pixel[2]);
      out.append(pixel[1]);
      out.append(pixel[0]);
      out.append(pixel[3]);
    }
  }
  out.append(kMaskBytes, char(0));
  return out;
}

}  // namespace orvane
