#pragma once

#include <QString>

namespace orvane {

// Identifiers of local records (history records, speaker segments, edits, vocabulary terms):
// version-4 UUIDs in upper case. The service gets them lower-cased (core/src/api/client_uuid.h).

// A new random version-4 UUID, upper case.
QString newUuid();

// The upper-cased text when it has the 8-4-4-4-12 hexadecimal shape (either case, any version);
// any other text unchanged, since it is still the record's identifier.
QString normalizeUuid(const QString& text);

}  // namespace orvane
