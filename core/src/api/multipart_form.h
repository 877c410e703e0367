#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace orvane {

// The file part of a multipart upload: form field name, file name announced to the service,
// path on disk and content type.
struct MultipartFilePart {
  QString field;
  QString fileName;
  QString filePath;
  QString contentType;

  bool operator==(const MultipartFilePart&) const = default;
};

// "LumethBoundary-" followed by the UUID (callers pass a fresh version-4 UUID in upper case).
QString multipartBoundary(const QString& uuid);

// The bytes before the file's contents: each field in ascending order of its name as its own
// part, then the file part's header. Lines end with CRLF; names and values are written as they
// are.
QByteArray multipartPrefix(const QString& boundary, const QMap<QString, QString>& fields,
                           const MultipartFilePart& file);
// The bytes after the file's contents: CRLF, "--<boundary>--", CRLF.
QByteArray multipartSuffix(const QString& boundary);

}  // namespace orvane
