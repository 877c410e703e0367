#pragma once

#include <QString>
#include <QStringView>

namespace orvane {

// Identifiers sent to the service are canonical lower-case UUIDs; the application keeps its own
// records' identifiers in upper case (core/src/history/history_uuid.h) and lowers them on the
// way out.

// True for exactly 36 characters of the form xxxxxxxx-xxxx-Mxxx-Nxxx-xxxxxxxxxxxx in lower-case
// hexadecimal, with version digit M in 1-8 and variant digit N in 8, 9, a, b.
bool isCanonicalUuid(QStringView text);

// The lower-cased text when that is a canonical UUID; any other text unchanged (not lowered).
QString normalizeClientUuid(const QString& text);

// A new random version-4 UUID in lower case, for "client_request_id" values.
QString newClientRequestId();

}  // namespace orvane
