/*
 * Writes the prefixed line as UTF-8 and flushes it immediately.
 */
#include "host/host_log.h"

#include <cstdio>

namespace orvane {

void hostLog(const QString& line) {
  std::fprintf(stderr, "Orvane: %s\n", line.toUtf8().constData());
  std::fflush(stderr);
}

}  // namespace orvane
