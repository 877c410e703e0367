#pragma once

#include <QByteArray>
#include <QCoroTask>

namespace orvane {

// The side of the uploaded avatar, in pixels.
inline constexpr int kAvatarSide = 256;

// Turns any picture the image codecs read (PNG, JPEG, WebP, GIF, BMP, ...) into the 256 x 256
// PNG of its centred square. Large pictures are decoded at reduced size (shorter side about
// 256) so that a photo never needs its full resolution in memory; Qt's allocation limit of
// the reader stays in force. Only the first frame of an animation is used. Runs on a worker
// thread; fails with AvatarDecodeException.
QCoro::Task<QByteArray> squareAvatarPng(QByteArray bytes);

// The same work on the calling thread (blocking).
QByteArray squareAvatarPngNow(const QByteArray& bytes);

}  // namespace orvane
