/*
 * Gives each error kind its name as text, spelled like the enumerator.
 */
#include "core/src/api/api_error_kind.h"

namespace orvane {

QString apiErrorKindName(ApiErrorKind kind) {
  switch (kind) {
    case ApiErrorKind::transport:
      return QStringLiteral("transport");
    case ApiErrorKind::http:
      return QStringLiteral("http");
    case ApiErrorKind::decoding:
      return QStringLiteral("decoding");
    case ApiErrorKind::notSignedIn:
      return QStringLiteral("notSignedIn");
  }
  // Reached only by a value outside the enumerators above; gives a null string.
  return {};
}

}  // namespace orvane
