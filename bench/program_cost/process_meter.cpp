/*
 * Turns the running counters that Linux keeps under /proc into rates over a span of time. The
 * caller reads a process once before the span and once after it, and the difference of the two
 * readings, divided by the monotonic time between them, gives the cost. No state is kept between
 * calls, so the caller holds the first reading. A process or thread that has ended shows up as
 * empty file contents, which leave a reading invalid or without that thread.
 */
#include "bench/program_cost/process_meter.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <ctime>

namespace orvane::bench {

namespace {

QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll();
}

// The number after "<field>:" in a status file.
quint64 statusField(const QByteArray& status, const QByteArray& field) {
  // The leading newline anchors the name to the start of a line; without it
  // "voluntary_ctxt_switches" would also match inside "nonvoluntary_ctxt_switches". Callers put a
  // newline before the text so that its first line can match too.
  const qsizetype at = status.indexOf('\n' + field + ':');
  if (at < 0)
    return 0;
  const qsizetype start = at + field.size() + 2;
  const qsizetype end = status.indexOf('\n', start);
  return status.mid(start, end - start).trimmed().split(' ').front().toULongLong();
}

qint64 monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

ProcessUse readProcessUse(qint64 pid) {
  ProcessUse use;
  const QString base = QStringLiteral("/proc/%1").arg(pid);
  use.atNs = monotonicNs();
  const QByteArray stat = readFile(base + QStringLiteral("/stat"));
  if (stat.isEmpty())
    return use;
  // The fields after the command name, which is in parentheses: utime and stime are the 12th
  // and 13th of them.
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  // The name may itself hold spaces or parentheses, so the count starts after the last ")". At 100
  // ticks per second, 250 ticks become 2500 ms.
  if (fields.size() >= 13)
    use.statCpuMs = (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 /
                    static_cast<double>(sysconf(_SC_CLK_TCK));
  use.residentKb = long(statusField('\n' + readFile(base + QStringLiteral("/status")), "VmRSS"));
  const QStringList tasks =
      QDir(base + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& tid : tasks) {
    const QString task = base + QStringLiteral("/task/") + tid;
    const QByteArray status = '\n' + readFile(task + QStringLiteral("/status"));
    const QList<QByteArray> schedstat = readFile(task + QStringLiteral("/schedstat")).split(' ');
    // The added newline alone makes one byte, so a size below 2 means that the status could not be
    // read.
    if (status.size() < 2 || schedstat.isEmpty())
      continue;  // ended meanwhile
    ThreadUse thread;
    thread.name = QString::fromUtf8(readFile(task + QStringLiteral("/comm")).trimmed());
    thread.cpuNs = schedstat.front().toULongLong();
    thread.voluntary = statusField(status, "voluntary_ctxt_switches");
    thread.involuntary = statusField(status, "nonvoluntary_ctxt_switches");
    // Keyed by thread id, since names can repeat and the later reading must find the same thread.
    use.threads.insert(tid.toInt(), thread);
  }
  use.valid = !use.threads.isEmpty();
  return use;
}

ProcessCost costBetween(const ProcessUse& from, const ProcessUse& to) {
  ProcessCost cost;
  // Also keeps the divisions by the span's length below from dividing by zero.
  if (!from.valid || !to.valid || to.atNs <= from.atNs)
    return cost;
  cost.seconds = double(to.atNs - from.atNs) / 1e9;
  quint64 cpuNs = 0;
  quint64 voluntary = 0;
  quint64 switches = 0;
  // Threads that started during the span count from zero; threads that ended are missing here
  // (the stat figure has their time).
  QMap<QString, ThreadCost> byName;
  for (auto it = to.threads.cbegin(); it != to.threads.cend(); ++it) {
    const ThreadUse before = from.threads.value(it.key());
    const ThreadUse& after = it.value();
    // The counters are unsigned: taking off at most the later value gives 0 where it is the
    // smaller one, instead of wrapping round to a huge number.
    const quint64 threadCpu = after.cpuNs - std::min(after.cpuNs, before.cpuNs);
    const quint64 threadVoluntary = after.voluntary - std::min(after.voluntary, before.voluntary);
    const quint64 threadSwitches =
        threadVoluntary + after.involuntary - std::min(after.involuntary, before.involuntary);
    cpuNs += threadCpu;
    voluntary += threadVoluntary;
    switches += threadSwitches;
    // Threads that share a name are summed into one entry.
    ThreadCost& named = byName[after.name];
    named.name = after.name;
    named.cpuPercent += double(threadCpu) / 1e9 / cost.seconds * 100.0;
    named.switchesPerSecond += double(threadSwitches) / cost.seconds;
  }
  cost.cpuPercent = double(cpuNs) / 1e9 / cost.seconds * 100.0;
  cost.statCpuPercent = (to.statCpuMs - from.statCpuMs) / 1000.0 / cost.seconds * 100.0;
  cost.switchesPerSecond = double(switches) / cost.seconds;
  cost.voluntaryPerSecond = double(voluntary) / cost.seconds;
  cost.residentMb = double(to.residentKb) / 1024.0;
  cost.busiest = byName.values();
  std::sort(cost.busiest.begin(), cost.busiest.end(), [](const ThreadCost& a, const ThreadCost& b) {
    return a.switchesPerSecond > b.switchesPerSecond;
  });
  cost.valid = true;
  return cost;
}

QString loadAverage() {
  const QList<QByteArray> fields = readFile(QStringLiteral("/proc/loadavg")).split(' ');
  if (fields.size() < 3)
    return QStringLiteral("?");
  return QString::fromLatin1(fields[0] + ' ' + fields[1] + ' ' + fields[2]);
}

}  // namespace orvane::bench
