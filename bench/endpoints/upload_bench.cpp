// Uploading a 1 GiB file through UploadApi::uploadFile (announce, presigned PUT, finalize)
// to the loopback service: the body is streamed from disk, so the resident memory stays
// bounded. Reports the peak resident set before and after the upload; the loopback service
// in the same process only counts the bytes it receives.

#include <benchmark/benchmark.h>

#include "bench/endpoints/big_file.h"
#include "core/src/api/api_client.h"
#include "core/src/api/upload_api.h"
#include "core/src/util/scheduler.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/wait_until.h"

namespace orvane {
namespace {

constexpr qint64 kFileBytes = qint64(1) << 30;
QString gPath;

// Takes the held PUT, counts its body to the end and answers it.
QCoro::Task<void> serveStorage(test::LoopbackService& service, Scheduler& scheduler) {
  const auto exchange = co_await service.takeHeld();
  exchange->drainBody();
  const qint64 total = exchange->request().header("content-length")->toLongLong();
  while (exchange->bodyBytesReceived() < total)
    co_await scheduler.sleep(std::chrono::milliseconds(5));
  exchange->respond(200);
}

void BM_UploadFile1GiB(benchmark::State& state) {
  test::LoopbackService service;
  SystemScheduler scheduler;
  ApiClient client{QStringLiteral("bench"), ClientApiConfig(service.baseUrl()), scheduler};
  UploadApi api{client};
  const QByteArray storage = service.url(QStringLiteral("/storage/big")).toString().toUtf8();
  service.respondJson("POST", QStringLiteral("/api/client/v1/uploads"), 201,
                      R"({"file_id": "s", "state": "pending", "upload_mode": "presigned_put",
                      "presigned_put": {"url": ")" +
                          storage + R"("}})");
  service.respondJson("POST", QStringLiteral("/api/client/v1/uploads/s/finalize"), 200,
                      R"({"file_id": "f", "state": "available", "size_bytes": 1, "sha256": "x"})");
  const double before = bench::peakRssMiB();
  for (auto _ : state) {
    service.holdAtHead("PUT", QStringLiteral("/storage/big"));
    QCoro::Task<void> server = serveStorage(service, scheduler);
    const QString fileId = test::runTask(api.uploadFile(
        QStringLiteral("dev"), QStringLiteral("obj"), QStringLiteral("application/octet-stream"),
        QStringLiteral("big.bin"), gPath, QStringLiteral("provider_input")));
    test::runTask(std::move(server));
    benchmark::DoNotOptimize(fileId);
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
  state.counters["peak_rss_before_MiB"] = before;
  state.counters["peak_rss_after_MiB"] = bench::peakRssMiB();
  state.counters["rss_now_MiB"] = bench::currentRssMiB();
}

BENCHMARK(BM_UploadFile1GiB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  return orvane::bench::runBenchmarksOverBigFile(argc, argv, orvane::gPath, orvane::kFileBytes);
}
