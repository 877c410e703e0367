#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace orvane::bench {

// What one thread of a process has used so far, from /proc/<pid>/task/<tid>.
struct ThreadUse {
  QString name;             // its comm
  quint64 cpuNs = 0;        // time on a processor (schedstat)
  quint64 voluntary = 0;    // context switches: it blocked (each one is a wake-up later)
  quint64 involuntary = 0;  // context switches: it was preempted
};

// A reading of a whole process at one moment.
struct ProcessUse {
  qint64 atNs = 0;  // monotonic time of the reading
  QMap<int, ThreadUse> threads;
  double statCpuMs = 0;  // utime + stime of /proc/<pid>/stat, dead threads included (ticks)
  long residentKb = -1;  // VmRSS
  bool valid = false;
};

// Reads /proc for `pid`; invalid when the process is gone.
ProcessUse readProcessUse(qint64 pid);

// One thread's share of a span.
struct ThreadCost {
  QString name;
  double cpuPercent = 0;
  double switchesPerSecond = 0;
};

// A process over the span between two readings: processor time as a percentage of one core,
// context switches of all its threads per second, and its resident memory at the end.
struct ProcessCost {
  double seconds = 0;
  double cpuPercent = 0;      // from the threads' schedstat (nanoseconds)
  double statCpuPercent = 0;  // from /proc/<pid>/stat (clock ticks; threads that ended count)
  double switchesPerSecond = 0;
  double voluntaryPerSecond = 0;
  double residentMb = 0;
  QList<ThreadCost> busiest;  // threads by switches, most first
  bool valid = false;
};

ProcessCost costBetween(const ProcessUse& from, const ProcessUse& to);

// The processor load of the machine: the first three fields of /proc/loadavg.
QString loadAverage();

}  // namespace orvane::bench
