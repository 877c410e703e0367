/*
 * Lets a test drive the meeting workflow against scripted HTTP answers. A test first scripts the
 * routes it expects to be hit, writes a recording, and creates a workflow over the world's parts.
 * Requests then pass through the API client to the loopback service, while results gather in the
 * history, the diagnostics list and the opened ids, where the test reads them back. The parts
 * point at each other and the workflow's callbacks point at the world, so the world has to outlive
 * each workflow it makes.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/src/api/api_client.h"
#include "core/src/api/http_meeting_minutes_transport.h"
#include "core/src/api/meeting_stream_fallback_reporter.h"
#include "core/src/api/meeting_transcription_api.h"
#include "core/src/api/upload_api.h"
#include "core/src/audio/audio_recording_files.h"
#include "core/src/history/history_store.h"
#include "core/src/meeting/api_meeting_transcription_service.h"
#include "core/src/meeting/default_meeting_workflow.h"
#include "core/src/meeting/server_meeting_minutes_client.h"
#include "core/src/orchestration/default_history_controller.h"
#include "core/src/settings/memory_settings_store.h"
#include "tests/core/meeting/workflow/meeting_fixtures.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/fake_text_delivery.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/service/server_sent_events.h"
#include "tests/support/stored_history.h"

namespace orvane::test {

inline const QString kUploads = QStringLiteral("/api/client/v1/uploads");
inline const QString kJobs = QStringLiteral("/api/client/v1/meetings/transcription-jobs");
// Built from kJobs, which must stay above it. The j1 segment has to match the job_id that
// scriptJob answers with.
inline const QString kJobResult = kJobs + QStringLiteral("/j1/result");
inline const QString kStream = QStringLiteral("/api/client/v1/meetings/transcription-stream");
inline const QString kMinutes = QStringLiteral("/api/client/v1/meetings/minutes");

inline QCoro::Task<QString> deviceCredential() {
  co_return QStringLiteral("dev");
}

// One submitted diagnostic event.
struct Diagnostic {
  QString event;
  DiagnosticMetrics metrics;
  // Without a value, diagnosticEvents() prints "-" in its place.
  std::optional<QString> safeErrorCode;
  // Whether the event came with an elapsed time; the time itself is dropped.
  bool timed = false;
};

// The meeting workflow's world over its real parts: the history store in a temporary folder,
// the service's endpoints against the loopback service, the own FLAC encoder, and fakes only
// for the coordinator, the clipboard and the diagnostics sink.
class MeetingWorld {
 public:
  MeetingWorld() {
    // The folders must exist before the history loads. The listener is connected after the load,
    // so changes told during loading are not counted.
    runTask(paths.ensureDirectories());
    runTask(history.load());
    QObject::connect(&history, &HistoryController::changed, [this] {
      for (auto it = history.progress()->cbegin(); it != history.progress()->cend(); ++it)
        if (it.value().events > 0)
          progressEventsSeen = std::max(progressEventsSeen, it.value().events);
    });
  }

  // The service and minutes client are passed in, so a test can hand over the world's own
  // `transcriber` and `minutes` or substitutes. The callbacks capture `this`, so the workflow must
  // be destroyed before the world.
  std::unique_ptr<DefaultMeetingWorkflow> makeWorkflow(MeetingTranscriptionService* service,
                                                       MeetingMinutesClient& minutesClient) {
    MeetingWorkflowParts parts{host, history, paths, clock, minutesClient, delivery};
    parts.service = service;
    parts.fallbackReporter = &reporter;
    parts.submitDiagnostic = [this](std::optional<Duration> elapsed, const QString& event,
                                    const DiagnosticMetrics& metrics, std::optional<QString> code) {
      diagnostics.append({event, metrics, code, elapsed.has_value()});
    };
    parts.hooks.openRecord = [this](const QString& id) { opened << id; };
    return std::make_unique<DefaultMeetingWorkflow>(std::move(parts));
  }

  // A recording in the recordings folder named as the meeting session names it.
  QString recordWav(double seconds = 6.0) {
    // The path takes its time from the fake clock, so set the clock before calling this if the
    // recording time matters.
    const QString path =
        AudioRecordingFiles::pathFor(paths.recordingsDir(), AudioFileFormat::wavPcm16Mono16k,
                                     RecordingMode::multiSpeaker, clock.now());
    writeMeetingWav(path, seconds);
    return path;
  }

  // Scripts the three steps of one upload: create, send the content, finalize. The PUT route must
  // equal the proxy_url in the first answer, and f-1 must be the same id throughout.
  void scriptUpload() {
    service.respondJson("POST", kUploads, 201,
                        R"({"file_id": "f-1", "state": "pending", "upload_mode": "proxy",
                            "proxy_url": "/api/client/v1/uploads/f-1/content"})");
    service.respondJson("PUT", kUploads + QStringLiteral("/f-1/content"), 200,
                        R"({"file_id": "f-1", "state": "uploaded", "size_bytes": 1})");
    service.respondJson("POST", kUploads + QStringLiteral("/f-1/finalize"), 200,
                        R"({"file_id": "f-1", "state": "available", "size_bytes": 1,
                            "sha256": "x"})");
  }
  // The creating answer already says "succeeded", so just the result route is scripted besides it.
  void scriptJob(const QByteArray& resultJson) {
    service.respondJson("POST", kJobs, 201,
                        R"({"job_id": "j1", "client_request_id": "r", "provider": "p",
                            "operation": "transcribe", "created_at": "2025-03-01T10:00:00Z",
                            "state": "succeeded"})");
    service.respondJson("GET", kJobResult, 200, resultJson);
  }
  void scriptStream(const EventScript& events) {
    // The events are captured by copy because the handler runs after this method has returned.
    service.route("POST", kStream, [events](const std::shared_ptr<ServiceExchange>& exchange) {
      writeEventStream(exchange, events);
    });
  }
  void scriptMinutes(const QByteArray& json) { service.respondJson("POST", kMinutes, 200, json); }

  QList<QString> sent() const {
    QList<QString> out;
    for (const RecordedRequest& r : service.requests())
      out << QString::fromLatin1(r.method) + u' ' + r.path;
    return out;
  }
  // Later matches overwrite earlier ones, so the last request to the path wins. The method is not
  // compared, and no match gives nullopt.
  std::optional<RecordedRequest> lastRequest(const QString& path) const {
    std::optional<RecordedRequest> found;
    for (const RecordedRequest& r : service.requests())
      if (r.path == path)
        found = r;
    return found;
  }
  // Throws a parse error if the body is empty or not JSON.
  static nlohmann::json bodyOf(const RecordedRequest& request) {
    return nlohmann::json::parse(request.body.toStdString());
  }
  // Each entry reads event/stage/code: event "e" at stage 2 without an error code gives "e/2/-".
  QList<QString> diagnosticEvents() const {
    QList<QString> out;
    for (const Diagnostic& d : diagnostics)
      out << d.event + u'/' + QString::number(d.metrics.value(QStringLiteral("processing_stage"))) +
                 u'/' + d.safeErrorCode.value_or(QStringLiteral("-"));
    return out;
  }
  HistoryRecord onlyRecord() const {
    const QList<HistoryRecord> records = history.records().get();
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // An empty history therefore falls through to a default record instead of calling first() on
    // an empty list.
    EXPECT_EQ(records.size(), 1);
    return records.isEmpty() ? HistoryRecord{} : records.first();
  }
  // The records as stored, as the next start would load them.
  QList<HistoryRecord> storedRecords() const { return test::storedHistory(store.historyPath()); }
  QStringList uploadFolderFiles() const {
    return QDir(paths.meetingUploadTempDir()).entryList(QDir::Files);
  }

  // A copy would still refer to the first world's parts, and its callbacks to the first world.
  MeetingWorld(const MeetingWorld&) = delete;
  MeetingWorld& operator=(const MeetingWorld&) = delete;

  // Members are built in this order and later ones take references to earlier ones, so keep each
  // below what it uses: the store needs `paths`, the client needs the address of `service`.
  FakeAppPaths paths;
  FakeScheduler scheduler;
  FakeClock clock;
  HistoryStore store{paths.appDataDir() + QStringLiteral("/history.json"), paths.recordingsDir(),
                     clock, [](const QString&) { return std::optional<double>(); }};
  DefaultHistoryController history{store, clock};
  LoopbackService service;
  ApiClient client{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  UploadApi uploads{client};
  // Its sleeps go to the fake scheduler, so they pass when the test advances virtual time.
  MeetingTranscriptionApi transcriptionApi{client, clock,
                                           MeetingTranscriptionApi::sleepOn(scheduler)};
  RecordingFallbackSink sink;
  MemorySettingsStore settings;
  // The transcriber and the workflow share this one reporter.
  MeetingStreamFallbackReporter reporter{sink, settings, clock};
  ApiMeetingTranscriptionService transcriber{uploads, transcriptionApi, &deviceCredential,
                                             reporter};
  HttpMeetingMinutesTransport minutesTransport{client, &deviceCredential};
  ServerMeetingMinutesClient minutes{minutesTransport};
  FakeTextDelivery delivery;
  MeetingHost host;
  QList<Diagnostic> diagnostics;
  QStringList opened;
  int progressEventsSeen = 0;
};

// Googletest creates a new fixture object for each test, so no history, route or diagnostic
// carries over.
class WorkflowFixture : public ::testing::Test, public MeetingWorld {};

}  // namespace orvane::test
