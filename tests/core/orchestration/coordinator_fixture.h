#pragma once

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "core/src/orchestration/orvane_coordinator.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_coordinator_collaborators.h"
#include "tests/support/fake_coordinator_session.h"
#include "tests/support/fake_overlay_port.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/fake_settings_store.h"
#include "tests/support/fake_system_audio_recorder.h"
#include "tests/support/fake_system_info.h"
#include "tests/support/fake_text_delivery.h"
#include "tests/support/run_task.h"

namespace orvane::test {

// A reading of the permissions with the microphone as given and accessibility granted.
inline PermissionState microphoneReading(PermissionStatus microphone, MicrophoneIssue issue) {
  PermissionState reading;
  reading.microphone = microphone;
  reading.microphoneIssue = issue;
  reading.accessibility = PermissionStatus::authorized;
  return reading;
}

// A coordinator over in-memory ports and fake collaborators, on virtual time. Every published
// state is kept in `published`.
class CoordinatorRig {
 public:
  virtual ~CoordinatorRig() = default;

  void build(HostPlatform platform = HostPlatform::linux) {
    auto ownedSession = std::make_unique<FakeCoordinatorSession>(fakes.log);
    session = ownedSession.get();
    CoordinatorPorts ports{clock,
                           scheduler,
                           settings,
                           overlayPort,
                           platform,
                           [](const QString& key, const LocalizedArgs&) { return key; },
                           &textDelivery,
                           &paths,
                           &systemAudio,
                           [this](QString url) -> QCoro::Task<void> {
                             openedUrls << url;
                             co_return;
                           },
                           &systemInfo,
                           temporaryDir.isEmpty() ? temporary.path() : temporaryDir};
    coordinator =
        std::make_unique<OrvaneCoordinator>(std::move(ports), fakes, std::move(ownedSession));
    QObject::connect(&coordinator->states(), &CoordinatorStateStream::published,
                     [this](const CoordinatorStatePtr& state) { published.push_back(state); });
  }

  void buildAndStart(HostPlatform platform = HostPlatform::linux) {
    build(platform);
    runTask(coordinator->start());
  }

  // Runs a task that completes without the scheduler (all fakes answer at once).
  template <typename T>
  T run(QCoro::Task<T> task) {
    return runTask(std::move(task));
  }

  // The permissions controller reads `next` and tells of the change.
  void readPermissions(const PermissionState& next) {
    fakes.permissions->next = next;
    run(fakes.permissions->refresh());
  }

  const OrvaneCoordinatorState& state() const { return *coordinator->state(); }
  RecordingControl& control() { return coordinator->recording(); }
  RecordingHostServices& host() { return coordinator->host(); }

  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  FakeSettingsStore settings;
  FakeOverlayPort overlayPort;
  FakeTextDelivery textDelivery;
  FakeAppPaths paths;
  FakeSystemAudioRecorder systemAudio;
  FakeSystemInfo systemInfo;
  // The system's temporary folder, as the coordinator sees it, unless `temporaryDir` is set.
  QTemporaryDir temporary;
  QString temporaryDir;
  // What the coordinator handed to the browser.
  QStringList openedUrls;
  FakeCoordinatorCollaborators fakes;
  FakeCoordinatorSession* session = nullptr;
  std::unique_ptr<OrvaneCoordinator> coordinator;
  std::vector<CoordinatorStatePtr> published;
};

class CoordinatorFixture : public ::testing::Test, public CoordinatorRig {};

// Whether a task has completed; the task keeps running while the test advances time.
template <typename T>
class Pending {
 public:
  explicit Pending(QCoro::Task<T> task) : runner_(watch(std::move(task), outcome_)) {}
  bool done() const { return outcome_->done; }
  // Rethrows the task's failure, if it failed.
  void check() const {
    if (outcome_->error)
      std::rethrow_exception(outcome_->error);
  }

 private:
  struct Outcome {
    bool done = false;
    std::exception_ptr error;
  };
  static QCoro::Task<void> watch(QCoro::Task<T> task, std::shared_ptr<Outcome> outcome) {
    try {
      co_await task;
    } catch (...) {
      outcome->error = std::current_exception();
    }
    outcome->done = true;
  }

  std::shared_ptr<Outcome> outcome_ = std::make_shared<Outcome>();
  QCoro::Task<void> runner_;
};

}  // namespace orvane::test
