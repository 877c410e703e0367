#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace orvane {

// A success answer returned without decoding: the body and the headers (names in lower case).
struct RawResponse {
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;

  // The first header of that (lower-case) name.
  std::optional<QByteArray> header(QByteArrayView lowerCaseName) const;
  // The "content-type" header.
  std::optional<QString> contentType() const;
  // The "etag" header trimmed, without a leading "W/", without one pair of surrounding double
  // quotes when more than one character remains; absent when that leaves nothing.
  std::optional<QString> etag() const;

  bool operator==(const RawResponse&) const = default;
};

}  // namespace orvane
