#include "core/src/content/streaming_sha256.h"

#include "core/src/util/state_exception.h"

namespace orvane {

namespace {

const QString kFinished = QStringLiteral("StreamingSha256 already finished");

}  // namespace

void StreamingSha256::add(QByteArrayView bytes) {
  if (finished_)
    throw StateException(kFinished);
  if (!bytes.isEmpty())
    hash_.addData(bytes);
}

QString StreamingSha256::finish() {
  if (finished_)
    throw StateException(kFinished);
  finished_ = true;
  const QByteArray digest = hash_.result();
  if (digest.isEmpty())
    throw StateException(QStringLiteral("SHA-256 produced no digest"));
  return QString::fromLatin1(digest.toHex());
}

}  // namespace orvane
