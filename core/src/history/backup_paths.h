#pragma once

#include <QString>

#include "core/src/util/instant.h"

namespace orvane {

// The UTC stamp of backup names: "20240610T061320Z".
QString backupStamp(Instant time);

// `base` when no file has that name; else the first free of base-1 ... base-99; else
// base-<microseconds since the epoch of `now`>, unchecked.
QString freeBackupPath(const QString& base, Instant now);

}  // namespace orvane
