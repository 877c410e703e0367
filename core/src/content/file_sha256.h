#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

#include "core/src/util/cancellation_token.h"

namespace orvane {

// The SHA-256 of a file's whole content as lower-case hexadecimal, read in chunks of 1 MiB
// through one buffer (unbuffered reads straight into it), so that a file of any length is
// hashed in bounded memory. The token is asked before every read; a cancelled one fails with
// OperationCancelledException. A file that cannot be opened or read fails with
// FileIoException. The file is closed on every way out.
QString sha256HexOfFile(const QString& path,
                        const std::optional<CancellationToken>& cancellation = std::nullopt);

// The same on a worker thread, so that a long file does not hold up the event loop;
// cancelling the token stops the reading at the next chunk.
QCoro::Task<QString> sha256HexOfFileInBackground(
    QString path, std::optional<CancellationToken> cancellation = std::nullopt);

}  // namespace orvane
