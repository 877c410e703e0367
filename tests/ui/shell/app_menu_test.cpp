// The application menu's titles in both languages, the native language sent with them, and a
// failing host call that does not stop the other one.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/captured_log.h"
#include "tests/support/run_task.h"
#include "ui/shell/app_menu.h"

namespace orvane::test {
namespace {

// One row: the language goes to AppL10n::forLanguage, and the titles built from it are compared as
// a whole with the expected ones.
struct TitlesRow {
  const char* name;
  LumethUILanguage language;
  AppMenuTitles expected;
};

class AppMenuTitlesTest : public ::testing::TestWithParam<TitlesRow> {};

TEST_P(AppMenuTitlesTest, BuildsTheTitlesOfTheLanguage) {
  const TitlesRow& row = GetParam();
  EXPECT_EQ(appMenuTitles(AppL10n::forLanguage(row.language), true), row.expected);
}

// The braces fill the eighteen titles by position, so their order here has to follow
// AppMenuTitles. The row's name becomes the end of the test's name, so gtest needs it to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Languages, AppMenuTitlesTest,
    ::testing::Values(TitlesRow{"english",
                                LumethUILanguage::en,
                                {"About Orvane", "Check for Updates…", "Settings…", "Hide Orvane",
                                 "Hide Others", "Show All", "Quit Orvane", "Edit", "Undo", "Redo",
                                 "Cut", "Copy", "Paste", "Select All", "Services", "Window",
                                 "Minimize", "Zoom"}},
                      TitlesRow{"chinese",
                                LumethUILanguage::zhHans,
                                {"关于 Orvane", "检查更新…", "设置…", "隐藏 Orvane", "隐藏其他",
                                 "全部显示", "退出 Orvane", "编辑", "撤销", "重做", "剪切", "复制",
                                 "粘贴", "全选", "服务", "窗口", "最小化", "缩放"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppMenuTitles, CheckForUpdatesIsEmptyWhileTheUpdaterIsNotConfigured) {
  const AppMenuTitles titles = appMenuTitles(AppL10n::forLanguage(LumethUILanguage::en), false);
  EXPECT_TRUE(titles.checkForUpdates.isEmpty());
  AppMenuTitles others = titles;
  others.checkForUpdates = QStringLiteral("x");
  // The other seventeen titles are listed by hand: a title added to AppMenuTitles is checked here
  // only once it joins this list.
  for (const QString& title :
       {others.about, others.settings, others.hide, others.hideOthers, others.showAll, others.quit,
        others.edit, others.undo, others.redo, others.cut, others.copy, others.paste,
        others.selectAll, others.services, others.window, others.minimize, others.zoom})
    EXPECT_FALSE(title.isEmpty());
}

// Records what reaches the native side; the apply call can fail.
class RecordingAppMenuHost final : public AppMenuHost {
 public:
  QCoro::Task<void> apply(AppMenuTitles titles) override {
    // Throws before anything is appended, so a failed apply leaves the list of applied titles
    // empty. Inside a coroutine the exception is kept in the task and reaches whoever awaits it.
    if (failApply)
      throw std::runtime_error("channel closed");
    applied.append(titles);
    co_return;
  }
  QCoro::Task<void> setNativeUiLanguage(NativeUiLanguage language) override {
    // Keeps the wire string and not the enum value, so the tests compare the text itself, such as
    // "zh-Hans".
    languages.append(nativeUiLanguageWire(language));
    co_return;
  }

  bool failApply = false;
  QList<AppMenuTitles> applied;
  QStringList languages;
};

struct LanguageRow {
  const char* name;
  LumethUILanguage shown;
  // Decides the wire value: false gives "system" whichever language is shown, true gives the code
  // of the shown language.
  bool chosen;
  const char* wire;
};

class NativeLanguageTest : public ::testing::TestWithParam<LanguageRow> {};

TEST_P(NativeLanguageTest, SendsTheTitlesThenTheNativeLanguage) {
  const LanguageRow& row = GetParam();
  RecordingAppMenuHost host;
  runTask(pushAppMenu(host, AppL10n::forLanguage(row.shown), row.shown, row.chosen, true));
  EXPECT_EQ(host.applied.size(), 1);
  EXPECT_EQ(host.languages, QStringList{QString::fromLatin1(row.wire)});
}

INSTANTIATE_TEST_SUITE_P(
    Choices, NativeLanguageTest,
    ::testing::Values(LanguageRow{"notChosenChinese", LumethUILanguage::zhHans, false, "system"},
                      LanguageRow{"notChosenEnglish", LumethUILanguage::en, false, "system"},
                      LanguageRow{"chosenEnglish", LumethUILanguage::en, true, "en"},
                      LanguageRow{"chosenChinese", LumethUILanguage::zhHans, true, "zh-Hans"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PushAppMenu, FailingApplyStillSendsTheLanguage) {
  RecordingAppMenuHost host;
  host.failApply = true;
  // Has to exist before the push, because the failure is logged while runTask drives it.
  CapturedLog log;
  runTask(pushAppMenu(host, AppL10n::forLanguage(LumethUILanguage::en), LumethUILanguage::en, true,
                      true));
  EXPECT_EQ(host.languages, QStringList{QStringLiteral("en")});
  // Ends the test when the count is wrong, since front() must not be called on an empty list.
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records.front().loggerName, QStringLiteral("orvane.app.appmenu"));
  // Only the fixed start is compared, which leaves the text after the colon free to vary.
  EXPECT_TRUE(log.records.front().message.startsWith(
      QStringLiteral("appMenuApply failed; the main menu keeps its previous copy: ")));
}

}  // namespace
}  // namespace orvane::test
