#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace orvane {

// The text of `bytes` decoded as UTF-8, or none when they hold a malformed or truncated
// sequence. A leading byte-order mark is kept as U+FEFF.
std::optional<QString> decodeStrictUtf8(QByteArrayView bytes);

}  // namespace orvane
