/*
 * Looks up the headers of an undecoded answer by exact byte comparison, so callers must pass the
 * name in the stored lower-case form; contentType() and etag() both go through header().
 */
#include "core/src/api/raw_response.h"

namespace orvane {

std::optional<QByteArray> RawResponse::header(QByteArrayView lowerCaseName) const {
  for (const auto& [name, value] : headers) {
    if (name == lowerCaseName)
      return value;
  }
  return std::nullopt;
}

std::optional<QString> RawResponse::contentType() const {
  const auto value = header("content-type");
  return value ? std::optional(QString::fromLatin1(*value)) : std::nullopt;
}

std::optional<QString> RawResponse::etag() const {
  const auto value = header("etag");
  if (!value)
    return std::nullopt;
  QString tag = QString::fromLatin1(*value).trimmed();
  // W/"abc" becomes "abc" here and abc after the next step, while a bare "" ends up empty and
  // counts as absent.
  if (tag.startsWith(QStringLiteral("W/")))
    tag.remove(0, 2);
  if (tag.size() > 1 && tag.startsWith(u'"') && tag.endsWith(u'"'))
    tag = tag.mid(1, tag.size() - 2);
  if (tag.isEmpty())
    return std::nullopt;
  return tag;
}

}  // namespace orvane
