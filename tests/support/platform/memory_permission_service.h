/*
 * Answers permission queries from tables the test fills, and logs requests and settings openings
 * in `calls`. request() either calls back before it returns or queues a closure that
 * answerHeldRequests() later runs in order of arrival.
 */
#pragma once

#include <QHash>
#include <QStringList>
#include <exception>
#include <vector>

#include "platform/src/services/permissions/permission_service.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// Permissions held in memory: every kind "unknown" until set. A request answers the status
// at once, unless requests are held, in which case answerHeldRequests() answers them.
class MemoryPermissionService final : public PermissionService, public InMemoryStandIn {
 public:
  QString status(const QString& kind) override {
    return statuses.value(kind, QStringLiteral("unknown"));
  }
  QString reason(const QString& kind) override { return reasons.value(kind); }
  void request(const QString& kind, std::function<void(QString)> done) override {
    calls << QStringLiteral("request:") + kind;
    // A held closure looks the status up when it runs, so a status set between the request and the
    // answer is the one delivered.
    if (holdRequests)
      held.push_back([this, kind, done] { done(status(kind)); });
    else
      done(status(kind));
  }
  void openSettings(const QString& kind) override {
    calls << QStringLiteral("openSettings:") + kind;
    if (openFailure)
      std::rethrow_exception(openFailure);
  }
  void setInputMonitoringRequiredProvider(std::function<bool()> provider) override {
    provider_ = std::move(provider);
  }

  // False until a provider is set; after that the provider is asked afresh on each call.
  bool inputMonitoringRequired() const { return provider_ && provider_(); }
  void answerHeldRequests() {
    std::vector<std::function<void()>> answers;
    // The queue is emptied before any callback runs, so a callback may make a new held request
    // without disturbing the loop; that request waits for the next call.
    answers.swap(held);
    for (const auto& answer : answers)
      answer();
  }

  QHash<QString, QString> statuses;
  QHash<QString, QString> reasons;
  bool holdRequests = false;
  std::exception_ptr openFailure;
  QStringList calls;

 private:
  std::function<bool()> provider_;
  std::vector<std::function<void()>> held;
};

}  // namespace orvane::platform
