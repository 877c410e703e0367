/*
 * Asks the native side for its contract version over a method channel and reduces the answer to
 * one integer, with 0 for an answer it cannot read.
 */
#include "bridge/src/channel/platform_channel.h"

#include <cmath>

namespace orvane {

namespace {

// Lenient: an integer as is, a double truncated toward zero, a decimal string parsed; else 0.
std::int64_t readVersion(const engine::EncodableValue& value) {
  if (const auto* number = value.getIf<std::int64_t>())
    return *number;
  if (const auto* real = value.getIf<double>())
    return std::isfinite(*real) ? static_cast<std::int64_t>(std::trunc(*real)) : 0;
  if (const auto* text = value.getIf<QString>()) {
    bool ok = false;
    // The whole trimmed text must be an integer: " 2 " gives 2, "2.0" gives 0.
    const qlonglong parsed = text->trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
  }
  return 0;
}

}  // namespace

PlatformChannel::PlatformChannel(engine::BinaryMessenger& messenger)
    : methods_(messenger, QString::fromLatin1(kMethodChannelName)) {}

QCoro::Task<std::int64_t> PlatformChannel::contractVersion() const {
  const engine::EncodableValue answer =
      co_await methods_.invokeMethod(QStringLiteral("contractVersion"));
  // A bare string is not read at this level: an answer of "2" gives 0, while a map whose "version"
  // is "2" gives 2.
  if (answer.isInt() || answer.isDouble())
    co_return readVersion(answer);
  if (const auto* map = answer.getIf<engine::EncodableMap>())
    co_return readVersion(map->value(QStringLiteral("version")));
  co_return 0;
}

}  // namespace orvane
