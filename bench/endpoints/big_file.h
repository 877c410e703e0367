#pragma once

#include <QString>
#include <QtGlobal>

namespace orvane::bench {

// Writes `bytes` of patterned data to `path` in 1 MiB pieces.
void writeBigFile(const QString& path, qint64 bytes);
// The peak resident set size of this process so far, in MiB.
double peakRssMiB();
// The current resident set size of this process, in MiB (from /proc/self/statm).
double currentRssMiB();

}  // namespace orvane::bench
