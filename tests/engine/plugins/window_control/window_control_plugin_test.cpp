// The application's window host over the engine's window-control plug-in and a real widget:
// sizes, the prevented close reported as an event, and the maximised state.
#include <gtest/gtest.h>

#include <QWidget>

#include "engine/plugins/window_control/window_control_plugin.h"
#include "engine/src/engine.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"
#include "ui/app/shell/window_manager_host.h"

namespace orvane::test {
namespace {

class RecordingListener final : public WindowListener {
 public:
  void windowMaximized() override { events.append(QStringLiteral("maximized")); }
  void windowUnmaximized() override { events.append(QStringLiteral("unmaximized")); }
  void windowCloseRequested() override { events.append(QStringLiteral("close")); }

  QStringList events;
};

class WindowControlTest : public ::testing::Test {
 protected:
  WindowControlTest() {
    engine::WindowControlPlugin::registerWith(engine, window);
    host = std::make_unique<WindowManagerHost>(engine.applicationMessenger());
    host->addListener(&listener);
  }
  ~WindowControlTest() override { host->removeListener(&listener); }

  QWidget window;
  engine::Engine engine;
  std::unique_ptr<WindowManagerHost> host;
  RecordingListener listener;
};

struct SizeRow {
  const char* name;
  QSize before;
  QSize minimum;
  std::optional<QSize> size;
  QSize after;
};

class WindowControlSizeTest : public WindowControlTest,
                              public ::testing::WithParamInterface<SizeRow> {};

TEST_P(WindowControlSizeTest, ConfiguresTheWindow) {
  const SizeRow& row = GetParam();
  window.resize(row.before);
  runTask(host->configure(true, row.minimum, row.size, QStringLiteral("Orvane")));
  EXPECT_EQ(window.size(), row.after);
  EXPECT_EQ(window.minimumSize(), row.minimum);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvane"));
  EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowControlSizeTest,
    ::testing::Values(
        SizeRow{"languagePhase", {800, 600}, {560, 360}, QSize(560, 360), {560, 360}},
        SizeRow{"mainDefault", {560, 360}, {1080, 720}, QSize(1280, 880), {1280, 880}},
        SizeRow{"keptAndLifted", {900, 600}, {1080, 720}, std::nullopt, {1080, 720}},
        SizeRow{"keptWidthLiftedHeight", {1400, 650}, {1080, 720}, std::nullopt, {1400, 720}},
        SizeRow{"keptAsIs", {1300, 900}, {1080, 720}, std::nullopt, {1300, 900}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowControlTest, PreventedCloseIsReportedAndTheWindowStays) {
  runTask(host->show());
  ASSERT_TRUE(window.isVisible());
  runTask(host->setPreventClose(true));
  runTask(host->close());
  runTask(waitUntil([this] { return !listener.events.isEmpty(); }));
  EXPECT_EQ(listener.events, QStringList{QStringLiteral("close")});
  EXPECT_TRUE(window.isVisible());

  runTask(host->hide());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowControlTest, AllowedCloseClosesWithoutAnEvent) {
  runTask(host->show());
  runTask(host->setPreventClose(false));
  runTask(host->close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(listener.events.isEmpty());
}

TEST_F(WindowControlTest, ReportsTheMaximisedState) {
  runTask(host->show());
  runTask(host->maximize());
  EXPECT_TRUE(runTask(host->isMaximized()));
  runTask(host->unmaximize());
  EXPECT_FALSE(runTask(host->isMaximized()));
  runTask(waitUntil([this] { return listener.events.size() >= 2; }));
  EXPECT_EQ(listener.events,
            (QStringList{QStringLiteral("maximized"), QStringLiteral("unmaximized")}));
}

}  // namespace
}  // namespace orvane::test
