// The secure store against a desktop whose keyring does not exist yet: the first secret makes
// the desktop ask for a new keyring password, on the screen, and a person takes their time.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "core/src/ports/secure_store.h"
#include "core/src/ports/secure_store_exception.h"
#include "engine/plugins/keychain/keychain_plugin.h"
#include "engine/src/engine.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/private_x_session.h"
#include "tests/support/program_windows.h"
#include "tests/support/required_service.h"
#include "tests/support/run_task.h"
#include "ui/runtime/runtime_ports.h"

namespace orvane {
namespace {

using testing::pollUntil;

const QString kService = QStringLiteral("com.dravik.orvane.test");
// How long the person reads and types: longer than the store's old limit of ten seconds.
constexpr qint64 kPersonMs = 15000;

// A write that has finished, with its failure if it failed.
struct Outcome {
  bool done = false;
  std::optional<SecureStoreException> failure;
};

QCoro::Task<void> writeInto(SecureStore& store, QString key, QString value,
                            std::shared_ptr<Outcome> outcome) {
  try {
    co_await store.write(std::move(key), std::move(value));
  } catch (const SecureStoreException& error) {
    outcome->failure = error;
  }
  outcome->done = true;
}

TEST(KeychainPromptTest, AWriteWaitsForThePersonAnsweringTheNewKeyringPrompt) {
  ORVANE_REQUIRE_SERVICE(testing::privateXSession().running,
                         testing::privateXSession().failure.toStdString());
  testing::PrivateSessionBus bus(testing::PrivateSessionBus::Options{.keyringPrompts = true});
  ORVANE_REQUIRE_SERVICE(bus.running(), bus.failure().toStdString());
  engine::Engine engine;
  orvaneKeychainRegister(&engine);
  const auto store = RuntimePorts::standard().secureStore(engine.applicationMessenger(), kService);

  auto outcome = std::make_shared<Outcome>();
  // Kept until it ends: the write runs on while the test waits for its outcome.
  QCoro::Task<void> writing = writeInto(*store, QStringLiteral("lumeth.client.refresh-token"),
                                        QStringLiteral("first-secret"), outcome);
  ASSERT_TRUE(pollUntil([&] { return bus.keyringPromptShown() || outcome->done; }));
  ASSERT_FALSE(outcome->done) << "no prompt: "
                              << (outcome->failure ? outcome->failure->toString().toStdString()
                                                   : std::string("written at once"));
  // The person reads the prompt and thinks of a password.
  QElapsedTimer reading;
  reading.start();
  pollUntil([&] { return reading.hasExpired(kPersonMs) || outcome->done; }, 2 * kPersonMs);
  ASSERT_FALSE(outcome->done) << "the write gave up while the prompt was shown: "
                              << (outcome->failure ? outcome->failure->toString().toStdString()
                                                   : std::string());
  ASSERT_TRUE(bus.answerNewKeyringPrompt("orvane-keyring"));
  ASSERT_TRUE(pollUntil([&] { return outcome->done; }));
  EXPECT_FALSE(outcome->failure) << outcome->failure->toString().toStdString();
  EXPECT_EQ(test::runTask(store->read(QStringLiteral("lumeth.client.refresh-token"))),
            QStringLiteral("first-secret"));
}

}  // namespace
}  // namespace orvane
