// The answer controller's fixtures: a temporary folder, virtual time, an entry sink, and either
// the real client over the loopback service or a manual client driven event by event.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "core/src/agent/agent_answer_controller.h"
#include "core/src/agent/agent_failure.h"
#include "core/src/agent/answer_entry_sink.h"
#include "core/src/agent/http_agent_client.h"
#include "core/src/api/api_client.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/service/server_sent_events.h"
#include "tests/support/wait_until.h"

namespace orvane::test {

inline const QString kAgentRoute = QStringLiteral("/api/client/v1/agent/respond");
inline const QString kId = QStringLiteral("0e3a8f62-1b7c-4d2e-9f10-abcdef012345");
inline const QString kRetryId = QStringLiteral("5b1d2c3e-4f50-4a61-8b72-93a4b5c6d7e8");

inline QByteArray data(const QString& id, const QByteArray& members) {
  return R"({"client_request_id":")" + id.toUtf8() + '"' +
         (members.isEmpty() ? QByteArray() : "," + members) + '}';
}
inline QByteArray data(const QByteArray& members) {
  return data(kId, members);
}

inline QDateTime referenceTime() {
  return QDateTime(QDate(2025, 3, 1), QTime(9, 15, 30), QTimeZone(3600));
}

// Entries saved from answers.
class RecordingEntrySink final : public AnswerEntrySink {
 public:
  struct Entry {
    QString id, text, source, reference;
  };
  bool hasEntry(const QString& source, const QString& reference) const override {
    return std::any_of(entries.cbegin(), entries.cend(), [&](const Entry& e) {
      return e.source == source && e.reference == reference;
    });
  }
  QCoro::Task<void> createEntry(QString id, QString text, QString source,
                                QString reference) override {
    entries.append({id, text, source, reference});
    co_return;
  }
  QList<Entry> entries;
};

// Hands the test the event handler of each request; the request ends when `finish` is set.
class ManualAgentClient final : public AgentClient {
 public:
  QCoro::Task<void> respond(AgentRequest request, CancellationToken, EventHandler onEvent,
                            bool replayOnly) override {
    requests.append(request);
    replays.append(replayOnly);
    handler = std::move(onEvent);
    AsyncLatch latch = finish;
    co_await latch.wait();
    ++ended;
  }
  void deliver(AgentEvent event) { runTask(handler(std::move(event))); }

  QList<AgentRequest> requests;
  QList<bool> replays;
  EventHandler handler;
  AsyncLatch finish;
  int ended = 0;  // requests that have returned
};

class AgentAnswerControllerTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  FakeScheduler scheduler;  // the controller's persistence timer
  FakeClock clock;
  RecordingEntrySink entries;
  QList<AgentAnswer> completed;
  std::unique_ptr<AgentAnswerController> controller;

  // Lets the queued writes finish before the folder goes.
  void TearDown() override {
    if (controller)
      runTask(controller->dispose());
  }

  void make(AgentClient* client) {
    controller = std::make_unique<AgentAnswerController>(
        client, clock, scheduler, dir.path(), &entries, nullptr,
        [this](const AgentAnswer& answer) { completed.append(answer); }, [] { return kRetryId; });
  }

  QString path() const { return dir.filePath(QStringLiteral("agent-answers.json")); }
  QByteArray fileBytes() const {
    QFile file(path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  nlohmann::json file() const {
    return nlohmann::json::parse(fileBytes().toStdString(), nullptr, false);
  }
  void writeFile(const QByteArray& bytes) {
    QFile out(path());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  AgentAnswer answer(const QString& id = kId) const { return controller->byId(id).value(); }
  QCoro::Task<void> submit(const QString& id = kId) {
    return controller->submit(id, QStringLiteral("What is new?"), referenceTime(),
                              QStringLiteral("en-US"));
  }
};

// Against the loopback service through the real client.
class AgentAnswerServiceTest : public AgentAnswerControllerTest {
 protected:
  LoopbackService service;
  FakeScheduler apiScheduler;
  ApiClient api{QStringLiteral("2.0.0"), ClientApiConfig(service.baseUrl()), apiScheduler};
  HttpAgentClient client{api, []() -> QCoro::Task<QString> { co_return QStringLiteral("dev"); }};

  void SetUp() override { make(&client); }
};

}  // namespace orvane::test
