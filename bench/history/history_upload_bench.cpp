// A signed-in user's history uploading in the background: the real history controller and store
// ("history.json" in a temporary folder), the upload records adapter, the content upload queue
// and the real content collection client, against the loopback service answering each request
// after a network's delay. Every fifth record of the sample history waits for its upload (its
// user edit is new): 2,000 of 10,000.
//
// Figures, over the first --uploads records uploaded: the process's processor time as a share of
// one core (the service double runs in a process of its own), resident memory against the same
// process at rest with the history loaded, and the records uploaded per second. The reference is
// the same work over a history of only the pending records: what the 8,000 records that wait for
// nothing add is the difference.
//
//   build/bench/history_upload_bench [--uploads 200] [--latency-ms 30] [--records 10000]

#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <memory>

#include "bench/common/resident_memory.h"
#include "bench/history/sample_history.h"
#include "core/src/api/api_client.h"
#include "core/src/content/content_collection_client.h"
#include "core/src/content/content_upload_queue.h"
#include "core/src/history/history_store.h"
#include "core/src/orchestration/default_history_controller.h"
#include "core/src/orchestration/history_upload_records.h"
#include "core/src/util/clock.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "tests/support/content_upload_fakes.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"

namespace orvane::bench {
namespace {

using test::LoopbackService;
using test::ServiceExchange;

const QString kItems = QStringLiteral("/api/client/v1/content/items");
const QString kTexts = QStringLiteral("/api/client/v1/content/items/ci-1/texts");

struct Options {
  int uploads = 200;
  int latencyMs = 30;
  int records = 10'000;
};

double cpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Answers after the delay a network and a service take.
void answerLater(const std::shared_ptr<ServiceExchange>& exchange, int latencyMs, QByteArray json) {
  QTimer::singleShot(latencyMs, [exchange, json] { exchange->respondJson(201, json); });
}

QCoro::Task<void> sweep(ContentUploadQueue& queue) {
  co_await queue.runOnce();
}

struct Figures {
  double cpuPercent = 0;
  double restMb = 0;
  double uploadingMb = 0;
  double perSecond = 0;
  int uploaded = 0;
};

// The service double, in a process of its own so that its work is not counted as the
// program's: answers content items and texts after the latency, and prints a line for each
// text it took (its port first) on its standard output.
int serve(int latencyMs) {
  LoopbackService service;
  service.keepRequests(false);
  service.keepConnectionsAlive(true);
  service.route("POST", kItems, [latencyMs](const std::shared_ptr<ServiceExchange>& exchange) {
    answerLater(exchange, latencyMs, R"({"content_item_id": "ci-1", "state": "accepted"})");
  });
  service.route("POST", kTexts, [latencyMs](const std::shared_ptr<ServiceExchange>& exchange) {
    const QJsonObject body = QJsonDocument::fromJson(exchange->request().body).object();
    answerLater(exchange, latencyMs,
                QStringLiteral(R"({"kind": "%1", "revision": %2, "char_count": 1,
                                   "dek_version": 7})")
                    .arg(body[QStringLiteral("kind")].toString())
                    .arg(body[QStringLiteral("revision")].toInteger())
                    .toUtf8());
    std::printf("text\n");
    std::fflush(stdout);
  });
  std::printf("%d\n", int(service.port()));
  std::fflush(stdout);
  return QCoreApplication::exec();
}

Figures run(const QList<HistoryRecord>& history, const Options& options) {
  QTemporaryDir folder;
  SystemClock clock;
  SystemScheduler scheduler;
  {
    HistoryStore seed(folder.filePath(QStringLiteral("history.json")), folder.path(), clock, {});
    test::runTask(seed.load());
    test::runTask(seed.flush(history));
  }
  QProcess service;
  service.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--serve"), QString::number(options.latencyMs)});
  service.waitForReadyRead(60'000);
  const int port = service.readLine().trimmed().toInt();
  int uploaded = 0;
  // Waits in an event loop of its own: processEvents with a time bound would spin, and its
  // processor time would be counted as the upload's.
  QEventLoop enough;
  QObject::connect(&service, &QProcess::readyReadStandardOutput, [&] {
    uploaded += int(service.readAllStandardOutput().count('\n'));
    if (uploaded >= options.uploads)
      enough.quit();
  });

  HistoryStore store(folder.filePath(QStringLiteral("history.json")), folder.path(), clock, {});
  DefaultHistoryController controller(store, clock);
  test::runTask(controller.load());
  HistoryUploadRecords records(controller, std::nullopt);
  ApiClient api(QStringLiteral("3.1.0"),
                ClientApiConfig(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))), scheduler);
  ContentCollectionClient client(api);
  test::ScriptedUploadTransport transport(client);
  ContentUploadQueue queue(records, transport, clock, scheduler,
                           ContentUploadQueue::Options{QStringLiteral("3.1.0"), folder.path()});

  // At rest with the history loaded (and checked against the file, in the background).
  test::runTask(store.drained());
  Figures figures;
  figures.restMb = double(statusKb("VmRSS")) / 1024.0;

  QElapsedTimer wall;
  wall.start();
  const double cpuFrom = cpuSeconds();
  detach(sweep(queue), Logger(QStringLiteral("bench")), QStringLiteral("the sweep failed"));
  if (uploaded < options.uploads)
    enough.exec();
  const double seconds = double(wall.nsecsElapsed()) / 1e9;
  figures.cpuPercent = (cpuSeconds() - cpuFrom) / seconds * 100.0;
  figures.uploadingMb = double(statusKb("VmRSS")) / 1024.0;
  figures.uploaded = uploaded;
  figures.perSecond = uploaded / seconds;
  test::runTask(queue.stop());
  test::runTask(store.drained());
  service.kill();
  service.waitForFinished();
  return figures;
}

void print(const char* name, const Figures& f) {
  std::printf(
      "  %-36s cpu %5.1f %% of a core, resident %6.1f MB at rest, %6.1f MB uploading "
      "(%.2fx), %.1f records/s (%d)\n",
      name, f.cpuPercent, f.restMb, f.uploadingMb, f.uploadingMb / f.restMb, f.perSecond,
      f.uploaded);
  std::fflush(stdout);
}

}  // namespace
}  // namespace orvane::bench

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  orvane::bench::Options options;
  const QStringList args = QCoreApplication::arguments();
  if (args.value(1) == QLatin1String("--serve"))
    return orvane::bench::serve(args.value(2).toInt());
  for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--uploads"))
      options.uploads = args[i + 1].toInt();
    else if (args[i] == QLatin1String("--latency-ms"))
      options.latencyMs = args[i + 1].toInt();
    else if (args[i] == QLatin1String("--records"))
      options.records = args[i + 1].toInt();
  }
  using orvane::HistoryRecord;
  const QList<HistoryRecord> history = orvane::bench::sampleHistory(options.records);
  QList<HistoryRecord> pendingOnly;
  for (const HistoryRecord& record : history)
    if (record.upload.state == orvane::ContentUploadState::pending)
      pendingOnly.append(record);
  std::printf(
      "Uploading the first %d of %lld pending records, the service answering after %d "
      "ms:\n",
      options.uploads, static_cast<long long>(pendingOnly.size()), options.latencyMs);
  // The reference first, then the long history, in separate folders and one process.
  const orvane::bench::Figures reference = orvane::bench::run(pendingOnly, options);
  orvane::bench::print("history of the pending records only", reference);
  const orvane::bench::Figures full = orvane::bench::run(history, options);
  orvane::bench::print("history of all records", full);
  std::printf("  difference: %+.1f %% of a core, %+.1f MB while uploading\n",
              full.cpuPercent - reference.cpuPercent, full.uploadingMb - reference.uploadingMb);
  return 0;
}
