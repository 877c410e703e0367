// The agent answer view: which buttons show and are enabled (a table over status, recoverable,
// text and sources), what each sends, the source rows, delete; and screenshots of a streaming
// web answer, a completed one with three sources and a failed recoverable one.
#include <gtest/gtest.h>
#include <QTest>
#include <list>

#include "core/src/agent/agent_answer_controller.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/screenshot_runner.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/support/wait_until.h"
#include "ui/features/agent/answer_actions.h"
#include "ui/features/agent/answer_detail_view.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/selectable_text.h"

namespace orvane {
namespace {

using test::FakeAppContext;

// Builds answers in chosen states, shows them in an AnswerDetailView over a fake app context, and
// checks what appears and what each press sends. The button table is checked twice, against the
// view's widgets and against the pure answerButtons rule, so the two cannot drift apart. Most
// presses reach the fake coordinator's log as handleAnswerAction calls, while delete goes to the
// answer controller. Screenshot cases feed the same builder through a runner that asks for one
// view per theme and language.
AgentAnswer answer(AnswerStatus status, bool recoverable, const QString& text, int sources,
                   const QString& mode = agent_modes::web) {
  AgentAnswer a;
  a.id = QStringLiteral("a1");
  a.request.transcript = QStringLiteral("What is the tallest building in Lisbon?");
  a.text = text;
  a.mode = mode;
  a.status = status;
  a.recoverable = recoverable;
  for (int i = 1; i <= sources; ++i)
    a.sources.append(AnswerSource{QStringLiteral("Source %1").arg(i),
                                  QStringLiteral("https://example.org/%1").arg(i),
                                  QStringLiteral("example.org")});
  return a;
}

// One row of the table. The order of the buttons matters, since the lists are compared whole.
struct ButtonsCase {
  const char* name;
  AnswerStatus status;
  bool recoverable;
  bool withText;
  // Shown buttons by message key, "!" marking a disabled one.
  QStringList buttons;
};

class AnswerButtonsTable : public ::testing::TestWithParam<ButtonsCase> {};

TEST_P(AnswerButtonsTable, ShownAndEnabled) {
  const ButtonsCase& c = GetParam();
  FakeAppContext shell;
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  // Made with one source while the rule below gets none: both must give the same buttons, so the
  // source count has no say in them.
  AnswerDetailView view(
      theme, *shell.context,
      answer(c.status, c.recoverable, c.withText ? QStringLiteral("It is") : QString(), 1), {});
  QStringList shown;
  // The name "agent-button-agentCopy" loses its prefix and becomes "agentCopy". A button without a
  // tap handler counts as disabled and becomes "!agentCopy".
  for (HoverPressable* button : view.buttons())
    shown << (button->hasTapHandler() ? QString() : QStringLiteral("!")) +
                 button->objectName().mid(QStringLiteral("agent-button-").size());
  EXPECT_EQ(shown, c.buttons);
  // The same table from the pure rule.
  QStringList fromRule;
  for (const AnswerButton& button : answerButtons(
           answer(c.status, c.recoverable, c.withText ? QStringLiteral("x") : QString(), 0)))
    fromRule << (button.enabled ? QString() : QStringLiteral("!")) + button.key;
  EXPECT_EQ(fromRule, c.buttons);
}

// Copy needs text and save needs a completed answer; both stay in place, disabled, when they do
// not apply. Stop shows only while pending or streaming, and retry only after failure or
// cancellation. Recover needs a recoverable answer that is no longer running, which is why the
// streaming row is recoverable and still lacks it. Delete closes each list.
INSTANTIATE_TEST_SUITE_P(
    Table, AnswerButtonsTable,
    ::testing::Values(
        ButtonsCase{"pendingEmpty",
                    AnswerStatus::pending,
                    false,
                    false,
                    {"!agentCopy", "!agentSave", "agentStop", "agentDelete"}},
        ButtonsCase{"streamingWithText",
                    AnswerStatus::streaming,
                    true,
                    true,
                    {"agentCopy", "!agentSave", "agentStop", "agentDelete"}},
        ButtonsCase{"completed",
                    AnswerStatus::completed,
                    false,
                    true,
                    {"agentCopy", "agentSave", "agentDelete"}},
        ButtonsCase{"completedRecoverable",
                    AnswerStatus::completed,
                    true,
                    true,
                    {"agentCopy", "agentSave", "agentRecover", "agentDelete"}},
        ButtonsCase{"failedRecoverable",
                    AnswerStatus::failed,
                    true,
                    true,
                    {"agentCopy", "!agentSave", "agentRecover", "agentRetry", "agentDelete"}},
        ButtonsCase{"failedNotRecoverable",
                    AnswerStatus::failed,
                    false,
                    false,
                    {"!agentCopy", "!agentSave", "agentRetry", "agentDelete"}},
        ButtonsCase{"cancelledEmptyRecoverable",
                    AnswerStatus::cancelled,
                    true,
                    false,
                    {"!agentCopy", "!agentSave", "agentRecover", "agentRetry", "agentDelete"}}),
    [](const ::testing::TestParamInfo<ButtonsCase>& info) { return std::string(info.param.name); });

// The theme and the app context are members because the views built in the tests refer to them and
// must be destroyed first.
class AnswerViewTest : public ::testing::Test {
 protected:
  FakeAppContext shell;
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
};

TEST_F(AnswerViewTest, EachButtonSendsItsActionAndASourceRowItsAddress) {
  // Failed, recoverable and with text: this state offers copy, recover and retry at once.
  AnswerDetailView view(theme, *shell.context, answer(AnswerStatus::failed, true, "Partial", 3),
                        {});
  // Presses everything but delete. Save is disabled in this state and sends nothing, so the loop
  // accounts for three calls, not four.
  for (HoverPressable* button : view.buttons())
    if (button->objectName() != QStringLiteral("agent-button-agentDelete"))
      button->activate();
  // Stop exists only for a running answer. The buttons are read again after each setAnswer because
  // the set changes with the status.
  view.setAnswer(answer(AnswerStatus::streaming, false, "Partial", 3));
  for (HoverPressable* button : view.buttons())
    if (button->objectName() == QStringLiteral("agent-button-agentStop"))
      button->activate();
  // Save becomes active only once the answer is completed.
  view.setAnswer(answer(AnswerStatus::completed, false, "Full", 3));
  for (HoverPressable* button : view.buttons())
    if (button->objectName() == QStringLiteral("agent-button-agentSave"))
      button->activate();
  ASSERT_EQ(view.sourceRows().size(), 3);
  view.sourceRows()[1]->activate();
  // Three calls from the failed answer, then one each for stop, save and the source row make six.
  // The wait is needed because a call may be logged after activate() returns.
  test::runTask(test::waitUntil([this] { return shell.coordinator.log.calls.size() == 6; }));
  // The log keeps the order of the presses. The stop button sends "cancel", and save appears once,
  // from the completed answer.
  EXPECT_EQ(shell.coordinator.log.calls,
            (QStringList{"handleAnswerAction(a1, copy)", "handleAnswerAction(a1, recover)",
                         "handleAnswerAction(a1, retry)", "handleAnswerAction(a1, cancel)",
                         "handleAnswerAction(a1, save)",
                         "handleAnswerAction(a1, source, https://example.org/2)"}));
}

TEST_F(AnswerViewTest, TheCardShowsProgressErrorTextAndSourcesOnlyWhenTheyApply) {
  AnswerDetailView view(theme, *shell.context, answer(AnswerStatus::streaming, false, "", 0), {});
  view.resize(900, 700);
  // isVisible() is true only when the widget and its parents are shown, so without this the
  // positive checks below would fail.
  view.show();
  EXPECT_EQ(view.stage()->titleView()->text(), QStringLiteral("Web answer"));
  EXPECT_TRUE(view.progressLine()->isVisible());
  // An answer that streams without any text yet shows the progress line alone.
  EXPECT_FALSE(view.textView()->isVisible());
  EXPECT_FALSE(view.sourcesBlock()->isVisible());
  // Direct mode changes the title as well as the status, which lets one setAnswer check both.
  AgentAnswer failed = answer(AnswerStatus::failed, true, "Half an answer", 0, agent_modes::direct);
  // The answer stores a message key, and the view turns it into the text of the current language.
  failed.errorKey = QStringLiteral("agentInterrupted");
  view.setAnswer(failed);
  EXPECT_EQ(view.stage()->titleView()->text(), QStringLiteral("Orvane answer"));
  EXPECT_FALSE(view.progressLine()->isVisible());
  EXPECT_TRUE(view.errorLine()->isVisible());
  EXPECT_EQ(view.errorLine()->text(),
            shell.context->l10n().string(QStringLiteral("agentInterrupted")));
  // Text received before the failure stays readable beside the error.
  EXPECT_EQ(view.textView()->toPlainText(), QStringLiteral("Half an answer"));
  view.setAnswer(answer(AnswerStatus::completed, false, "Done", 2));
  EXPECT_TRUE(view.sourcesBlock()->isVisible());
  EXPECT_EQ(view.sourceRows().size(), 2);
}

TEST_F(AnswerViewTest, DeleteRemovesTheAnswer) {
  AgentAnswerController& answers = shell.coordinator.answerController();
  // This test uses the real controller path, so an answer with id a1 must first exist there; one
  // made by answer() would leave nothing to delete.
  test::runTask(answers.load());
  test::runTask(answers.submit(QStringLiteral("a1"), QStringLiteral("What time is it in Lima?"),
                               QDateTime::currentDateTimeUtc(), QStringLiteral("en")));
  ASSERT_TRUE(answers.byId(QStringLiteral("a1")).has_value());
  int backs = 0;
  AnswerDetailView view(theme, *shell.context, *answers.byId(QStringLiteral("a1")),
                        [&backs] { ++backs; });
  view.backButton()->activate();
  EXPECT_EQ(backs, 1);
  // Delete is the last button in each row of the table above.
  view.buttons().last()->activate();
  // Waits for the answer to leave the controller, since the press only starts the removal.
  test::runTask(test::waitUntil([&answers] { return !answers.byId(QStringLiteral("a1")); }));
  // Deletion must not pass through the coordinator's answer actions, unlike the other buttons.
  EXPECT_TRUE(shell.coordinator.log.calls.isEmpty());
}

TEST(AnswerScreenshots, StreamingCompletedAndFailed) {
  test::ScreenshotRunner runner;
  // A list keeps its elements in place as it grows, so the contexts already handed to earlier
  // views stay valid. It is declared outside the lambda to outlive each capture.
  std::list<FakeAppContext> shells;
  const auto shoot = [&](const char* caseName, const std::function<AgentAnswer(bool zh)>& make) {
    const QStringList files = runner.captureAll(
        QStringLiteral("agent-answer"), QString::fromLatin1(caseName), QSize(900, 760),
        [&](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
          FakeAppContext& shell = shells.emplace_back(shot.language);
          // Anything but English gets the Chinese sample text, so the content matches the
          // interface language.
          return std::make_unique<AnswerDetailView>(
              shot.theme, *shell.context, make(shot.language != LumethUILanguage::en), [] {});
        });
    // One file for each pairing of light or dark with English or Chinese.
    EXPECT_EQ(files.size(), 4);
  };
  const auto question = [](bool zh) {
    return zh ? QStringLiteral("里斯本最高的建筑是哪一座？")
              : QStringLiteral("What is the tallest building in Lisbon?");
  };
  // Cut off in mid-sentence and without sources, as an answer looks while it is still arriving.
  shoot("streaming-web", [&](bool zh) {
    AgentAnswer a = answer(AnswerStatus::streaming, false,
                           zh ? QStringLiteral("里斯本最高的建筑是")
                              : QStringLiteral("The tallest building in Lisbon is"),
                           0);
    a.request.transcript = question(zh);
    return a;
  });
  shoot("completed-sources", [&](bool zh) {
    AgentAnswer a = answer(
        AnswerStatus::completed, false,
        zh ? QStringLiteral("里斯本最高的建筑是圣加布里埃尔塔（Torre São Gabriel），高约 110 米，"
                            "位于万国公园，于 1998 年世博会期间建成。")
           : QStringLiteral("The tallest building in Lisbon is the Torre São Gabriel, about 110 m "
                            "high, in Parque das Nações. It was completed for Expo 98 together "
                            "with its twin, the Torre São Rafael."),
        0);
    a.request.transcript = question(zh);
    // Replaces the numbered placeholder sources with realistic titles and hosts of different
    // lengths, so the picture shows how such rows are laid out.
    a.sources = {
        AnswerSource{QStringLiteral("Torre São Gabriel - Wikipedia"),
                     QStringLiteral("https://en.wikipedia.org/wiki/Torre_S%C3%A3o_Gabriel"),
                     QStringLiteral("en.wikipedia.org")},
        AnswerSource{QStringLiteral("List of tallest buildings in Portugal"),
                     QStringLiteral("https://www.skyscrapercenter.com/country/portugal"),
                     QStringLiteral("skyscrapercenter.com")},
        AnswerSource{QStringLiteral("Parque das Nações: a walking guide"),
                     QStringLiteral("https://www.visitlisboa.com/parque-das-nacoes"),
                     QStringLiteral("visitlisboa.com")}};
    return a;
  });
  shoot("failed-recoverable", [&](bool zh) {
    // Keeps partial text together with an error key, so text, error line and recover button appear
    // in one picture.
    AgentAnswer a =
        answer(AnswerStatus::failed, true,
               zh ? QStringLiteral("里斯本最高的建筑是圣加布里埃尔塔，")
                  : QStringLiteral("The tallest building in Lisbon is the Torre São Gabriel,"),
               0, agent_modes::direct);
    a.request.transcript = question(zh);
    a.errorKey = QStringLiteral("agentInterrupted");
    return a;
  });
}

}  // namespace
}  // namespace orvane
