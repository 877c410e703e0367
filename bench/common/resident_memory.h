#pragma once

#include <QByteArray>
#include <QFile>

namespace orvane::bench {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when it cannot be read.
inline long statusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray prefix = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(prefix))
      return line.mid(prefix.size()).trimmed().split(' ').front().toLong();
  return -1;
}

// Starts a new peak: the kernel sets VmHWM back to the current resident size.
inline void resetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly))
    clear.write("5");
}

}  // namespace orvane::bench
