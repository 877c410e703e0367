/*
 * Logs each command and keeps just enough state to answer isRunning(). start() sets the flag at
 * once, while stop() clears it only after stopOutcome has passed, so the queue counts as running
 * for as long as the stop is held. Nothing is uploaded, and summary() returns whatever the test
 * has put in summaryValue.
 */
#pragma once

#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/upload_controller.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"
#include "tests/support/opaque_values.h"

namespace orvane::test {

// An upload queue that only records being started, stopped and asked to recount; stop() can
// be held to model a sweep that never ends.
class FakeUploadController final : public UploadController {
  Q_OBJECT

 public:
  FakeUploadController(CallLog& log, UploadHooks hooks) : hooks(std::move(hooks)), log_(log) {}

  Shared<ContentUploadRunSummary> summary() const override { return summaryValue; }
  bool isRunning() const override { return running; }
  void start() override {
    log_.add(QStringLiteral("uploads.start"));
    running = true;
  }
  QCoro::Task<void> stop() override {
    log_.add(QStringLiteral("uploads.stop"));
    co_await stopOutcome.pass();
    // Not reached when stopOutcome fails, so `running` stays true then.
    running = false;
  }
  void recount() override { log_.add(QStringLiteral("uploads.recount")); }
  // Finishes at once and leaves `running` alone.
  QCoro::Task<void> sweepNow() override {
    log_.add(QStringLiteral("uploads.sweepNow"));
    co_return;
  }
  void forgetRecord(const QString& id) override {
    log_.add(QStringLiteral("uploads.forgetRecord"));
    forgotten << id;
  }
  QCoro::Task<void> dispose() override {
    log_.add(QStringLiteral("uploads.dispose"));
    co_return;
  }

  UploadHooks hooks;
  Shared<ContentUploadRunSummary> summaryValue = opaqueShared<ContentUploadRunSummary>();
  bool running = false;
  FakeOutcome stopOutcome;
  QStringList forgotten;

 private:
  // Held by reference, so the log must outlive this object.
  CallLog& log_;
};

}  // namespace orvane::test
