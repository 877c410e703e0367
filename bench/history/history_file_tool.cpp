// One history file operation per process, for timing whole processes against nlohmann-json
// doing the same work on the same file:
//
//   history_file_tool write N FILE    writes a sample history of N records to FILE
//   history_file_tool load FILE       the store's load (read and decode on a worker thread)
//   history_file_tool parse FILE      nlohmann-json parses FILE (the reference for load)
//   history_file_tool resave IN OUT   decode IN and write it to OUT in the deterministic form
//   history_file_tool redump IN OUT   nlohmann-json parses IN and writes dump(2) to OUT
//
// Prints the number of records (or members) handled; exits 1 on a bad call or a failure.

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "bench/history/sample_history.h"
#include "core/src/history/history_store.h"
#include "core/src/util/clock.h"
#include "tests/support/run_task.h"

namespace {

using namespace orvane;

QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

qsizetype run(const QStringList& args) {
  const QString& what = args.value(1);
  if (what == QLatin1String("write") && args.size() == 4) {
    const QList<HistoryRecord> records = bench::sampleHistory(args[2].toInt());
    writeAll(args[3], HistoryStore::encode(records));
    return records.size();
  }
  if (what == QLatin1String("load") && args.size() == 3) {
    SystemClock clock;
    HistoryStore store(args[2], QString(), clock, {});
    return test::runTask(store.load()).size();
  }
  if (what == QLatin1String("parse") && args.size() == 3) {
    const QByteArray bytes = readAll(args[2]);
    return qsizetype(nlohmann::json::parse(bytes.cbegin(), bytes.cend()).size());
  }
  if (what == QLatin1String("resave") && args.size() == 4) {
    const QList<HistoryRecord> records = HistoryStore::decode(readAll(args[2]));
    writeAll(args[3], HistoryStore::encode(records));
    return records.size();
  }
  if (what == QLatin1String("redump") && args.size() == 4) {
    const QByteArray bytes = readAll(args[2]);
    const nlohmann::json document = nlohmann::json::parse(bytes.cbegin(), bytes.cend());
    writeAll(args[3], QByteArray::fromStdString(document.dump(2)));
    return qsizetype(document.size());
  }
  throw std::runtime_error(
      "usage: history_file_tool write N FILE | load FILE | parse FILE | "
      "resave IN OUT | redump IN OUT");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the store's tasks run on an event loop
  try {
    std::printf("%lld\n", static_cast<long long>(run(app.arguments())));
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
