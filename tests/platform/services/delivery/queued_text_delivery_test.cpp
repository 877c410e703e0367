/*
 * Drives the delivery queue on a fake scheduler with a fake system, so that each step happens at a
 * chosen millisecond. A delivery writes the clipboard, waits for its settle delay, then pastes and
 * answers. The next entry, be it a delivery or a plain copy, starts only once the pasted text has
 * been read or a bound has passed; without a paste there is no read to wait for. The log in
 * FakeSystem records writes and pastes in order, and most tests compare against it. Releasing the
 * service answers whatever is still waiting.
 */
#include "platform/src/services/delivery/queued_text_delivery.h"

#include <gtest/gtest.h>

#include <list>

#include "platform/src/services/delivery/text_delivery_policy.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using orvane::test::FakeScheduler;
using std::chrono::milliseconds;

// The system operations played by the test: a clipboard whose reads the test triggers, and a
// log of what happened in order.
struct FakeSystem {
  QStringList log;
  QString clipboard;
  std::function<void()> onRead;
  std::function<void()> primaryRead;  // what a paste from another selection reports reads with
  bool clipboardAccepts = true;
  bool injectionAllowed = true;
  bool grabHeld = false;
  bool injectionWorks = true;
  // Any expected id other than this one makes a delivery answer that the foreground changed.
  std::optional<QString> front = QStringLiteral("org.example.Editor");

  DeliveryOperations operations() {
    DeliveryOperations o;
    // A refused write is still logged, but neither the clipboard nor the stored read callback
    // changes.
    o.writeClipboard = [this](const QString& text, std::function<void()> read) {
      log << QStringLiteral("write ") + text;
      if (!clipboardAccepts)
        return false;
      clipboard = text;
      onRead = std::move(read);
      return true;
    };
    o.injectionAllowed = [this] { return injectionAllowed; };
    o.secureInputActive = [this] { return grabHeld; };
    o.frontmostAppId = [this] { return front; };
    // The paste is logged before its result is known, so a failed injection shows up in the log
    // too.
    o.injectPaste = [this](const QString& text, bool release, std::function<void()> read) {
      log << QStringLiteral("paste ") + text + (release ? QStringLiteral(" releasing") : "");
      primaryRead = std::move(read);
      return injectionWorks;
    };
    return o;
  }
  // The target fetches the clipboard.
  void targetReads() {
    if (onRead)
      onRead();
  }
};

class QueuedDeliveryTest : public ::testing::Test {
 protected:
  // Before the service: a released service still answers into them.
  std::list<std::optional<TextDeliveryOutcome>> outcomes_;
  std::shared_ptr<FakeScheduler> scheduler = std::make_shared<FakeScheduler>();
  FakeSystem system;
  // The operations capture a pointer to system, so system has to be declared before the service
  // and outlive it.
  std::unique_ptr<QueuedTextDelivery> delivery =
      std::make_unique<QueuedTextDelivery>(system.operations(), scheduler);

  std::optional<TextDeliveryOutcome>* deliver(const QString& text, qint64 settleMs = 120,
                                              std::optional<QString> expected = std::nullopt) {
    // A std::list keeps its elements in place as it grows. The pointer held by the callback and
    // the one returned to the test both stay valid when more deliveries are added.
    auto* outcome = &outcomes_.emplace_back();
    TextDeliveryRequest request;
    request.text = text;
    request.settleDelayMs = settleMs;
    request.expectedAppId = std::move(expected);
    delivery->deliver(request, [outcome](TextDeliveryOutcome o) { *outcome = o; });
    return outcome;
  }
};

// The settle delay is exact: no answer at 119 ms, the paste and the answer at 120 ms.
TEST_F(QueuedDeliveryTest, WritesAtOnceAndPastesWhenTheSettleDelayEnds) {
  auto* outcome = deliver(QStringLiteral("A"));
  EXPECT_EQ(system.log, QStringList{QStringLiteral("write A")});
  scheduler->advance(milliseconds(119));
  EXPECT_FALSE(outcome->has_value());
  scheduler->advance(milliseconds(1));
  EXPECT_EQ(*outcome, delivery_answer::delivered());
  EXPECT_EQ(system.log.last(), QStringLiteral("paste A releasing"));
}

// The answer is there without advancing the scheduler, so a caller must be ready for its callback
// to run before deliver() returns.
TEST_F(QueuedDeliveryTest, AZeroSettleDelayEndsInsideTheCall) {
  auto* outcome = deliver(QStringLiteral("A"), 0);
  EXPECT_EQ(*outcome, delivery_answer::delivered());
}

// A is pasted at 120 ms, and B is still unwritten at 320 ms although its own 120 ms have long
// passed since the request. B's settle delay counts from its write, not from the call.
TEST_F(QueuedDeliveryTest, TheSecondDeliveryWritesOnlyAfterTheTargetReadTheFirst) {
  auto* first = deliver(QStringLiteral("A"));
  scheduler->advance(milliseconds(50));
  auto* second = deliver(QStringLiteral("B"));
  scheduler->advance(milliseconds(70));  // the first pastes
  EXPECT_EQ(*first, delivery_answer::delivered());
  scheduler->advance(milliseconds(200));
  EXPECT_EQ(system.log, (QStringList{"write A", "paste A releasing"}));  // B waits for the read
  system.targetReads();
  // The read callback does not start B itself; the start is queued, and advancing by 0 ms runs it.
  scheduler->advance(milliseconds(0));
  scheduler->advance(milliseconds(120));
  EXPECT_EQ(system.log,
            (QStringList{"write A", "paste A releasing", "write B", "paste B releasing"}));
  EXPECT_EQ(*second, delivery_answer::delivered());
}

// A paste hands over a read callback of its own. Either that one or the clipboard's is enough to
// end the wait.
TEST_F(QueuedDeliveryTest, AReadOfTheSelectionThePasteOfferedAlsoLetsTheNextStart) {
  deliver(QStringLiteral("A"));
  auto* second = deliver(QStringLiteral("B"));
  scheduler->advance(milliseconds(120));
  ASSERT_TRUE(system.primaryRead);
  system.primaryRead();  // a terminal that pastes the PRIMARY selection fetched it
  scheduler->advance(milliseconds(0));
  scheduler->advance(milliseconds(120));
  EXPECT_EQ(*second, delivery_answer::delivered());
}

// The read at 0 ms comes before the paste at 120 ms and must not count. If it did, B would
// overwrite the clipboard while the target may still need A.
TEST_F(QueuedDeliveryTest, AReadBeforeThePasteIsNotTheTargets) {
  deliver(QStringLiteral("A"));
  deliver(QStringLiteral("B"));
  system.targetReads();  // a clipboard manager, before the paste
  scheduler->advance(milliseconds(120));
  scheduler->advance(milliseconds(100));
  EXPECT_EQ(system.log, (QStringList{"write A", "paste A releasing"}));
}

// The bound starts at the paste and not at the write. One millisecond before its end the log still
// holds just A's write and paste.
TEST_F(QueuedDeliveryTest, WithoutAReadTheNextStartsAfterTheBound) {
  deliver(QStringLiteral("A"));
  auto* second = deliver(QStringLiteral("B"));
  scheduler->advance(milliseconds(120));
  scheduler->advance(QueuedTextDelivery::kReadBound - milliseconds(1));
  EXPECT_EQ(system.log.size(), 2);
  scheduler->advance(milliseconds(1));
  scheduler->advance(milliseconds(120));
  EXPECT_EQ(*second, delivery_answer::delivered());
}

// The copy waits in the same queue as deliveries, so its callback stays silent until A has been
// pasted and read.
TEST_F(QueuedDeliveryTest, APlainCopyNeverLandsBetweenAWriteAndItsPaste) {
  deliver(QStringLiteral("A"));
  std::optional<bool> copied;
  delivery->writeClipboard(QStringLiteral("C"), [&copied](bool ok) { copied = ok; });
  EXPECT_FALSE(copied.has_value());
  scheduler->advance(milliseconds(120));
  system.targetReads();
  scheduler->advance(milliseconds(0));
  EXPECT_EQ(copied, true);
  EXPECT_EQ(system.log, (QStringList{"write A", "paste A releasing", "write C"}));
}

// No read is triggered here and no bound passes: a second 120 ms, B's own settle delay, is all
// that B needs.
TEST_F(QueuedDeliveryTest, AnAnswerWithoutPasteLetsTheNextStartAtOnce) {
  system.grabHeld = true;
  auto* first = deliver(QStringLiteral("A"));
  auto* second = deliver(QStringLiteral("B"));
  scheduler->advance(milliseconds(120));
  EXPECT_EQ(*first, delivery_answer::secureInput());
  scheduler->advance(milliseconds(120));
  EXPECT_EQ(*second, delivery_answer::secureInput());
  EXPECT_EQ(system.clipboard, QStringLiteral("B"));  // the text stays for the user
}

struct FailureCase {
  const char* name;
  std::function<void(FakeSystem&)> arrange;
  std::optional<QString> expected;
  TextDeliveryOutcome answer;
};

// Takes the fixture from QueuedDeliveryTest and only the parameter from WithParamInterface;
// TestWithParam would bring in a second Test base.
class QueuedDeliveryFailures : public QueuedDeliveryTest,
                               public ::testing::WithParamInterface<FailureCase> {};

TEST_P(QueuedDeliveryFailures, AnswerWithoutPasting) {
  // Has to come before deliver(), which writes the clipboard inside the call and would miss a
  // refusal arranged later.
  GetParam().arrange(system);
  auto* outcome = deliver(QStringLiteral("A"), 120, GetParam().expected);
  scheduler->advance(milliseconds(120));
  EXPECT_EQ(*outcome, GetParam().answer);
  const bool pasted = system.log.filter(QStringLiteral("paste")).size() == 1;
  // A failed injection is the one case that gets as far as trying to paste; the others must stop
  // before it.
  EXPECT_EQ(pasted, GetParam().answer == delivery_answer::eventCreationFailed());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, QueuedDeliveryFailures,
    ::testing::Values(
        FailureCase{"clipboard_refused", [](FakeSystem& s) { s.clipboardAccepts = false; },
                    std::nullopt, delivery_answer::clipboardWriteFailed()},
        FailureCase{"expected_id_mismatch", [](FakeSystem&) {}, QStringLiteral("org.other.App"),
                    delivery_answer::foregroundChanged()},
        FailureCase{"untrusted", [](FakeSystem& s) { s.injectionAllowed = false; }, std::nullopt,
                    delivery_answer::accessibility()},
        FailureCase{"grab_held", [](FakeSystem& s) { s.grabHeld = true; }, std::nullopt,
                    delivery_answer::secureInput()},
        FailureCase{"injection_failed", [](FakeSystem& s) { s.injectionWorks = false; },
                    std::nullopt, delivery_answer::eventCreationFailed()}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A is in its settle delay and the copy is still queued behind it. Both get their answers during
// the reset, a detached outcome and false, so no caller is left waiting.
TEST_F(QueuedDeliveryTest, ReleasingTheServiceAnswersWhatIsStillWaiting) {
  auto* settling = deliver(QStringLiteral("A"));
  std::optional<bool> copied;
  delivery->writeClipboard(QStringLiteral("C"), [&copied](bool ok) { copied = ok; });
  delivery.reset();
  EXPECT_EQ(*settling, delivery_answer::detached());
  EXPECT_EQ(copied, false);
  scheduler->advance(milliseconds(1000));  // nothing fires into the released service
}

}  // namespace
}  // namespace orvane::platform
