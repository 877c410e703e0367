/*
 * Renders the stream parameters as one line of text, printing the block size too although equality
 * ignores it.
 */
#include "core/src/crypto/content_stream_params.h"

namespace orvane {

QString ContentStreamParams::toString() const {
  return QStringLiteral("ContentStreamParams(contentItemId: ") + contentItemId +
         QStringLiteral(", kind: ") + kind + QStringLiteral(", dekVersion: ") +
         QString::number(dekVersion) + QStringLiteral(", blockSize: ") +
         QString::number(blockSize) + u')';
}

}  // namespace orvane
