#include "core/src/api/path_segment.h"

#include <QUrl>

#include "core/src/api/api_exception.h"

namespace orvane {

QString pathSegment(const QString& id) {
  // Dots are unreserved and would pass the encoding unchanged, so these ids are refused first.
  if (id.isEmpty() || id == u"." || id == u"..")
    throw ApiException::decoding(QStringLiteral("unusable identifier for a request path: \"") + id +
                                 u'"');
  // The encoded form is pure ASCII, so Latin-1 loses nothing: "é" becomes "%C3%A9".
  return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

}  // namespace orvane
