#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace orvane::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// A request as the loopback service received it.
struct RecordedRequest {
  QByteArray method;
  QByteArray target;   // the request target exactly as sent, still percent-encoded
  QString path;        // without the query, decoded
  QString query;       // without the "?"
  HeaderList headers;  // names in lower case, in the order received
  QByteArray body;

  // The first header of that name (any case).
  std::optional<QByteArray> header(QByteArrayView name) const {
    const QByteArray lower = name.toByteArray().toLower();
    for (const auto& [key, value] : headers) {
      if (key == lower)
        return value;
    }
    return std::nullopt;
  }
  bool hasHeader(QByteArrayView name) const { return header(name).has_value(); }
};

}  // namespace orvane::test
