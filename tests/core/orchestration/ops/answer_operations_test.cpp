/*
 * Tests what the buttons of an answer card do, from the overlay's action through the coordinator
 * to the answer controller, the clipboard, the browser, the main window or a toast. An action
 * names an answer by id, so the fixture puts one known answer in the fake controller and reads the
 * effects from the call log, the opened addresses and the state. The last tests cover the
 * neighbouring minutes operations: passing a retry on, and checking and storing the defaults.
 */
#include <gtest/gtest.h>

#include "core/src/agent/agent_answer.h"
#include "core/src/meeting/meeting_minutes_generation_options.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/util/orvane_exception.h"
#include "tests/core/orchestration/coordinator_fixture.h"
#include "tests/support/captured_log.h"
#include "tests/support/qt_printers.h"

namespace orvane::test {
namespace {

const QString kId = QStringLiteral("a1");
const QString kSource = QStringLiteral("https://example.org/page");

// The id, question and text are fixed because later checks compare with them: copying gives the
// text, and the toast after saving shows the question.
AgentAnswer answerWithSources(QList<AnswerSource> sources) {
  AgentAnswer answer;
  answer.id = kId;
  answer.request.transcript = QStringLiteral("what is new?");
  answer.text = QStringLiteral("All of it.");
  answer.sources = std::move(sources);
  return answer;
}

class AnswerOperationsTest : public CoordinatorFixture {
 protected:
  // One source is a web address and two are listed but use other schemes, so being listed and
  // being openable can be tested apart. The log is cleared last, to leave out calls made while
  // building.
  void SetUp() override {
    build();
    fakes.answers->answers = {answerWithSources(
        {AnswerSource{QStringLiteral("Page"), kSource, QStringLiteral("example.org")},
         AnswerSource{QStringLiteral("File"), QStringLiteral("file:///etc/passwd"), QString()},
         AnswerSource{QStringLiteral("Script"), QStringLiteral("javascript:alert(1)"),
                      QString()}})};
    fakes.log.calls.clear();
  }
  // Waits for the action to finish, so its effects can be checked on the next line. Without an id
  // it acts on the fixture's answer.
  void act(const QString& name, std::optional<QString> url = std::nullopt,
           const QString& id = kId) {
    run(coordinator->answers().handleAnswerAction(OverlayAnswerAction{id, name, std::move(url)}));
  }
  QStringList answerCalls() const { return fakes.log.calls.filter(QStringLiteral("answers.")); }
  QStringList toastTitles() const {
    QStringList titles;
    // A title without a message key becomes an empty string, so the list still has one element per
    // toast.
    for (const ToastItem& toast : state().toasts)
      titles << toast.title.messageKey.value_or(QString());
    return titles;
  }
};

TEST_F(AnswerOperationsTest, ActionsReachTheAnswerController) {
  struct Case {
    const char* action;
    QStringList calls;
  };
  const Case cases[] = {
      {"retry", {"answers.retry.a1"}},
      {"recover", {"answers.recover.a1"}},
      {"open", {"answers.select.a1"}},
      {"cancel", {}},  // not the active answer
      {"unknown", {}},
  };
  for (const Case& c : cases) {
    fakes.log.calls.clear();
    act(QString::fromLatin1(c.action));
    EXPECT_EQ(answerCalls(), c.calls) << c.action;
  }
  // With this answer active, the same action that did nothing in the table now cancels. The logged
  // call carries no id, so the comparison beforehand is what protects another answer from being
  // cancelled.
  fakes.answers->activeAnswerId = kId;
  fakes.log.calls.clear();
  act(QStringLiteral("cancel"));
  EXPECT_EQ(answerCalls(), QStringList{QStringLiteral("answers.cancelActiveAnswer")});
}

TEST_F(AnswerOperationsTest, UnknownAnswerDoesNothing) {
  act(QStringLiteral("retry"), std::nullopt, QStringLiteral("zz"));
  EXPECT_TRUE(answerCalls().isEmpty());
  EXPECT_TRUE(state().toasts.isEmpty());
}

TEST_F(AnswerOperationsTest, CopySaveAndOpenTellTheUser) {
  act(QStringLiteral("copy"));
  EXPECT_EQ(textDelivery.copied, QStringList{QStringLiteral("All of it.")});

  act(QStringLiteral("save"));
  ASSERT_EQ(toastTitles(), QStringList{QStringLiteral("agentSaved")});
  // The toast's message is the question as literal text, not a key to be translated.
  EXPECT_EQ(state().toasts.first().message.literalText, QStringLiteral("what is new?"));

  std::optional<NavSection> opened;
  coordinator->setOnOpenMainWindow([&](NavSection section) { opened = section; });
  act(QStringLiteral("open"));
  EXPECT_EQ(opened, NavSection::history);
  EXPECT_EQ(state().activeSection, NavSection::history);
}

TEST_F(AnswerOperationsTest, FailedActionBecomesTheAgentFailedToast) {
  fakes.answers->actionOutcome.failNext(OrvaneException(QStringLiteral("disk full")));
  // The exception does not leave the action. The user gets a message chosen by key, and the
  // exception's own text is not what is shown.
  act(QStringLiteral("save"));
  ASSERT_EQ(toastTitles(), QStringList{QStringLiteral("agentFailed")});
  EXPECT_EQ(state().toasts.first().message.messageKey, QStringLiteral("agentStorageFailed"));
}

TEST_F(AnswerOperationsTest, SourceOpensOnlyListedWebAddresses) {
  const CapturedLog log;
  act(QStringLiteral("source"), QStringLiteral("https://example.org/other"));
  act(QStringLiteral("source"), std::nullopt);
  act(QStringLiteral("source"), QStringLiteral("file:///etc/passwd"));
  act(QStringLiteral("source"), QStringLiteral("javascript:alert(1)"));
  EXPECT_TRUE(openedUrls.isEmpty());
  // Four actions give two records: an unlisted address and a missing one are ignored silently,
  // while the file and script addresses are listed, refused and logged.
  EXPECT_EQ(log.records.size(), 2u);  // the two listed addresses that are not web addresses

  act(QStringLiteral("source"), kSource);
  EXPECT_EQ(openedUrls, QStringList{kSource});
}

TEST_F(AnswerOperationsTest, SourceOpensExactlyTheAddressThatWasChecked) {
  const QString padded = QStringLiteral(" \thttps://example.org/padded\n");
  fakes.answers->answers = {answerWithSources(
      {AnswerSource{QStringLiteral("Padded"), padded, QStringLiteral("example.org")}})};
  // The address is matched in its padded form, as listed, but opened without the surrounding white
  // space. Opening the raw text would hand over something other than what was checked.
  act(QStringLiteral("source"), padded);
  EXPECT_EQ(openedUrls, QStringList{QStringLiteral("https://example.org/padded")});
}

TEST_F(AnswerOperationsTest, ReadyAnswerOffersToOpenUnlessTheCardShowsIt) {
  const AgentAnswer answer = answerWithSources({});
  fakes.answers->presented =
      std::make_shared<const OverlayAgentAnswer>(OverlayAgentAnswer{.id = kId});
  // While the card shows this very answer, a toast would only repeat it. Once nothing is
  // presented, the same call adds one.
  coordinator->answers().answerReady(answer);
  EXPECT_TRUE(state().toasts.isEmpty());

  fakes.answers->presented.reset();
  coordinator->answers().answerReady(answer);
  ASSERT_EQ(toastTitles(), QStringList{QStringLiteral("agentReady")});
  fakes.log.calls.clear();
  // Runs the toast's action as a click would; it has to select the answer that was ready.
  state().toasts.first().action();
  EXPECT_EQ(answerCalls(), QStringList{QStringLiteral("answers.select.a1")});
}

TEST_F(AnswerOperationsTest, MinutesRetryPassesTheOptionsThrough) {
  EXPECT_TRUE(run(coordinator->minutes().retryMeetingMinutes(
      QStringLiteral("m1"), QStringLiteral("short"), QString(), MeetingMinutesTemplate::brief)));
  ASSERT_TRUE(fakes.meetingWorkflow->retriedMinutes);
  EXPECT_EQ(*fakes.meetingWorkflow->retriedMinutes,
            (FakeMeetingWorkflow::MinutesRetry{QStringLiteral("m1"), QStringLiteral("short"),
                                               QString(), MeetingMinutesTemplate::brief}));
}

TEST_F(AnswerOperationsTest, MinutesDefaultsAreValidatedTrimmedAndStored) {
  auto& minutes = coordinator->minutes();
  // A custom template of nothing but white space counts as empty. The call reports false and
  // neither stores nor publishes anything.
  EXPECT_FALSE(minutes.updateMeetingMinutesDefaults(QString(), QStringLiteral("  \n "),
                                                    MeetingMinutesTemplate::custom));
  EXPECT_FALSE(settings.contains(settings_registry::meetingMinutesTemplate.name));
  EXPECT_TRUE(published.empty());

  // The text has 1302 characters, of which the first two are white space. Trimming has to come
  // before the cut to 1200: cutting first would leave only 1198 letters after the trim.
  const QString longTemplate = QStringLiteral("\n ") + QString(1300, QLatin1Char('x'));
  ASSERT_TRUE(minutes.updateMeetingMinutesDefaults(QStringLiteral("ignored"), longTemplate,
                                                   MeetingMinutesTemplate::custom));
  // Reads the settings back as another start would. The instructions are empty because they were
  // given along with a custom template, and the state must hold the same options as the settings.
  const auto stored = MeetingMinutesGenerationOptions::load(settings);
  EXPECT_EQ(stored.minutesTemplate, MeetingMinutesTemplate::custom);
  EXPECT_EQ(stored.rawTemplate, QString(1200, QLatin1Char('x')));
  EXPECT_EQ(stored.rawInstructions, QString());
  EXPECT_EQ(state().meetingMinutesOptions.get(), stored);
}

}  // namespace
}  // namespace orvane::test
