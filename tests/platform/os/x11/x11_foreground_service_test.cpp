#include "platform/src/os/x11/x11_foreground_service.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/src/os/x11/x11_display.h"
#include "tests/platform/os/x11/paste_target_process.h"
#include "tests/support/private_x_session.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"

namespace orvane::platform {
namespace {

using testing::PasteTargetProcess;
using testing::waitFor;

class X11ForegroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const orvane::testing::PrivateXSession& session = orvane::testing::privateXSession();
    ORVANE_REQUIRE_SERVICE(session.running, session.failure.toStdString());
    display_ = X11Display::open();
    ASSERT_NE(display_, nullptr);
  }

  std::shared_ptr<X11Display> display_;
};

ForegroundApplication targetApplication(const QString& windowClass) {
  return {windowClass, windowClass, QFileInfo(testing::pasteTargetProgram()).canonicalFilePath()};
}

TEST_F(X11ForegroundTest, EveryActivationIsReportedWithClassAndProcessPath) {
  PasteTargetProcess::Options firstOptions;
  firstOptions.windowClass = QStringLiteral("First-target");
  PasteTargetProcess first(firstOptions);
  PasteTargetProcess::Options secondOptions;
  secondOptions.windowClass = QStringLiteral("Second-target");
  PasteTargetProcess second(secondOptions);
  ASSERT_TRUE(first.waitForWindow());
  ASSERT_TRUE(second.waitForWindow());
  ASSERT_TRUE(second.activate());

  X11ForegroundService service(display_);
  std::vector<std::optional<ForegroundApplication>> seen;
  QObject::connect(
      &service, &ForegroundService::changed,
      [&seen](const std::optional<ForegroundApplication>& app) { seen.push_back(app); });
  service.start();
  service.start();  // listens once
  // The window manager may still be settling the focus of the two new windows: the snapshot
  // names the second one once it has.
  const ForegroundApplication secondApp = targetApplication(QStringLiteral("Second-target"));
  EXPECT_TRUE(waitFor([&] { return service.frontmost() == secondApp; }))
      << "frontmost: " << ::testing::PrintToString(service.frontmost());

  // The window manager may pass through "no active window" between two windows, and every change
  // is a notice: wait for the notice of the window activated last.
  const ForegroundApplication firstApp = targetApplication(QStringLiteral("First-target"));
  ASSERT_TRUE(first.activate());
  EXPECT_TRUE(waitFor([&] { return !seen.empty() && seen.back() == firstApp; }));

  // Away and back again: at least one notice for each activation, the last for the first window.
  const std::size_t before = seen.size();
  ASSERT_TRUE(second.activate());
  ASSERT_TRUE(first.activate());
  EXPECT_TRUE(waitFor([&] { return seen.size() >= before + 2 && seen.back() == firstApp; }));
}

// Two windows of one application (same program, same class) activated one after the other: two
// notices with equal payloads, no de-duplication. Re-activating the window that is already
// active is no activation: the window manager changes nothing and nothing is reported.
TEST_F(X11ForegroundTest, ActivatingTheSameApplicationTwiceInARowSendsTwoEvents) {
  PasteTargetProcess::Options options;
  options.windowClass = QStringLiteral("Same-target");
  PasteTargetProcess first(options);
  PasteTargetProcess second(options);
  ASSERT_TRUE(first.waitForWindow());
  ASSERT_TRUE(second.waitForWindow());
  ASSERT_TRUE(first.activate());

  X11ForegroundService service(display_);
  const ForegroundApplication app = targetApplication(QStringLiteral("Same-target"));
  int notices = 0;
  QObject::connect(&service, &ForegroundService::changed,
                   [&](const std::optional<ForegroundApplication>& seen) {
                     // The window manager may pass through "no active window" in between.
                     if (seen == app)
                       ++notices;
                   });
  service.start();
  ASSERT_TRUE(second.activate());
  EXPECT_TRUE(waitFor([&] { return notices >= 1; }));
  ASSERT_TRUE(first.activate());
  EXPECT_TRUE(waitFor([&] { return notices >= 2; })) << notices << " notices";
}

}  // namespace
}  // namespace orvane::platform
