/*
 * Builds the text that surrounds a file's bytes in a multipart body: the prefix, then the file,
 * then the suffix. Both must be given the same boundary, or the end of the file part is not
 * recognised.
 */
#include "core/src/api/multipart_form.h"

namespace orvane {

QString multipartBoundary(const QString& uuid) {
  return QStringLiteral("LumethBoundary-") + uuid;
}

QByteArray multipartPrefix(const QString& boundary, const QMap<QString, QString>& fields,
                           const MultipartFilePart& file) {
  const QString crlf = QStringLiteral("\r\n");
  QString text;
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
    text += QStringLiteral("--") + boundary + crlf;
    text += QStringLiteral("Content-Disposition: form-data; name=\"") + it.key() + u'"' + crlf;
    text += crlf;
    text += it.value() + crlf;
  }
  text += QStringLiteral("--") + boundary + crlf;
  text += QStringLiteral("Content-Disposition: form-data; name=\"") + file.field +
          QStringLiteral("\"; filename=\"") + file.fileName + u'"' + crlf;
  text += QStringLiteral("Content-Type: ") + file.contentType + crlf;
  // This empty line ends the part's headers, so the file's first byte must follow directly.
  text += crlf;
  return text.toUtf8();
}

QByteArray multipartSuffix(const QString& boundary) {
  // The leading CRLF belongs to the delimiter and not to the file. Boundary "b" gives 9 bytes.
  return (QStringLiteral("\r\n--") + boundary + QStringLiteral("--\r\n")).toUtf8();
}

}  // namespace orvane
