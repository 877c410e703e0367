// The opener of web pages over real processes: small programs in a temporary folder stand for
// xdg-open as it ends on desktops with and without a browser.
#include <gtest/gtest.h>

#include <signal.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "platform/src/os/freedesktop/desktop_url_opener.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/wait_until.h"

namespace orvane::platform {
namespace {

using orvane::testing::awaitTask;

const QUrl kPage(QStringLiteral("https://orvane.example/download/orvane-101?from=app&x=1"));

struct OpenerRow {
  const char* name;
  // The body of the opener's shell script; "$1" is the address, $ARGS the file it writes.
  const char* script;
  bool opened;
  const char* detail;  // part of the detail, when not opened
};

void PrintTo(const OpenerRow& row, std::ostream* out) {
  *out << row.name;
}

class DesktopUrlOpenerTest : public ::testing::TestWithParam<OpenerRow> {
 protected:
  QString writeOpener(const QByteArray& body, bool executable = true) {
    const QString path = folder_.filePath(QStringLiteral("xdg-open"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nARGS='" + folder_.filePath(QStringLiteral("args")).toUtf8() +
               "'\nprintf '%s\\n' \"$#\" \"$@\" > \"$ARGS\"\n" + body + "\n");
    file.close();
    if (executable)
      file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }

  UrlOpening openWith(const QString& program) {
    const DesktopUrlOpener opener(program, {}, scheduler_);
    opener.open(kPage, [this](const UrlOpening& opening) {
      EXPECT_FALSE(answer_.has_value()) << "answered twice";
      answer_ = opening;
    });
    awaitTask(test::waitUntil([&] { return answer_.has_value(); }));
    return answer_.value_or(UrlOpening{});
  }

  QTemporaryDir folder_;
  std::shared_ptr<test::FakeScheduler> scheduler_ = std::make_shared<test::FakeScheduler>();
  std::optional<UrlOpening> answer_;
};

TEST_P(DesktopUrlOpenerTest, TheOpenersExitStatusDecides) {
  const OpenerRow& row = GetParam();
  const UrlOpening opening = openWith(writeOpener(row.script));
  EXPECT_EQ(opening.opened, row.opened) << opening.detail.toStdString();
  if (!row.opened) {
    EXPECT_TRUE(opening.detail.contains(QLatin1String(row.detail))) << opening.detail.toStdString();
  }
  // The address reaches the opener whole, as its one argument.
  QFile arguments(folder_.filePath(QStringLiteral("args")));
  ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
  EXPECT_EQ(arguments.readAll(), "1\n" + kPage.toEncoded() + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DesktopUrlOpenerTest,
    ::testing::Values(
        OpenerRow{"a_browser_took_it", "exit 0", true, ""},
        // What xdg-open does on a desktop without a browser: it lists what it looked for.
        OpenerRow{"no_browser",
                  "for b in x-www-browser firefox w3m; do echo \"xdg-open: $b: not found\" >&2; "
                  "done\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3",
                  false, "exited with 3: xdg-open: no method available for opening"},
        OpenerRow{"crashed", "kill -SEGV $$", false, "crashed"},
        // Endless error output is cut to what the log may hold.
        OpenerRow{"talkative",
                  "i=0; while [ $i -lt 4000 ]; do echo 'noise noise noise' >&2; i=$((i+1)); "
                  "done\necho 'the reason' >&2\nexit 4",
                  false, "exited with 4: the reason"}),
    [](const ::testing::TestParamInfo<OpenerRow>& info) { return std::string(info.param.name); });

TEST_F(DesktopUrlOpenerTest, AnOpenerThatCannotStartOpenedNothing) {
  const UrlOpening opening = openWith(writeOpener("exit 0", false));
  EXPECT_FALSE(opening.opened);
  EXPECT_TRUE(opening.detail.contains(QLatin1String("could not start")))
      << opening.detail.toStdString();
}

// xdg-open may run the browser in the foreground and wait for it: still running after the
// verdict delay, the page is with the browser, and the browser is left alone.
TEST_F(DesktopUrlOpenerTest, AnOpenerThatWaitsForItsBrowserOpenedThePage) {
  const QString pidFile = folder_.filePath(QStringLiteral("pid"));
  const QString program = writeOpener("echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60", true);
  const DesktopUrlOpener opener(program, {}, scheduler_);
  opener.open(kPage, [this](const UrlOpening& opening) { answer_ = opening; });
  awaitTask(test::waitUntil([&] { return QFile::exists(pidFile) && QFile(pidFile).size() > 0; }));
  EXPECT_FALSE(answer_.has_value());
  scheduler_->advance(DesktopUrlOpener::kVerdictAfter - Millis(1));
  EXPECT_FALSE(answer_.has_value());
  scheduler_->advance(Millis(1));
  ASSERT_TRUE(answer_.has_value());
  EXPECT_TRUE(answer_->opened);

  QFile pid(pidFile);
  ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
  const pid_t browser = pid.readAll().trimmed().toInt();
  ASSERT_GT(browser, 0);
  EXPECT_EQ(::kill(browser, 0), 0) << "the browser was stopped";
  ::kill(browser, SIGTERM);
}

struct FallbackRow {
  const char* name;
  bool answer;
};

class WithoutXdgOpen : public ::testing::TestWithParam<FallbackRow> {};

TEST_P(WithoutXdgOpen, QtsOwnOpenerAnswers) {
  QList<QUrl> asked;
  const DesktopUrlOpener opener(
      {},
      [&](const QUrl& url) {
        asked.append(url);
        return GetParam().answer;
      },
      std::make_shared<test::FakeScheduler>());
  std::optional<UrlOpening> answer;
  opener.open(kPage, [&](const UrlOpening& opening) { answer = opening; });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->opened, GetParam().answer);
  EXPECT_EQ(asked, QList<QUrl>{kPage});
}

INSTANTIATE_TEST_SUITE_P(Rows, WithoutXdgOpen,
                         ::testing::Values(FallbackRow{"opened", true},
                                           FallbackRow{"nothing_opened", false}),
                         [](const ::testing::TestParamInfo<FallbackRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orvane::platform
