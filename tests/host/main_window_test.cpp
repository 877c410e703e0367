// The host's main window keeps its frame: restored at launch, saved after moves and resizes
// once they settle, and at once when hidden.
#include <gtest/gtest.h>

#include "host/main_window.h"
#include "host/window_frame.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"

namespace orvane::test {
namespace {

// Stands in for the preferences that hold the frame text. Every window under test is a local of
// the test body, so it is gone before these fields are, which the lambdas in `store()` rely on.
class MainWindowTest : public ::testing::Test {
 protected:
  // Both lambdas reach the fields through `this`, so the value of `saved` counts at the moment the
  // window reads it. Writes go to a list of their own and never change `saved`.
  FrameStore store() {
    return {[this] { return saved; }, [this](const QString& frame) { writes.append(frame); }};
  }

  std::optional<QString> saved;
  QStringList writes;
};

TEST_F(MainWindowTest, NothingSavedIsNoRestoredFrame) {
  MainWindow window(store());
  EXPECT_FALSE(window.restoreFrame());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, UnreadableTextIsNoRestoredFrame) {
  saved = QStringLiteral("wide and tall");
  MainWindow window(store());
  EXPECT_FALSE(window.restoreFrame());
}

TEST_F(MainWindowTest, RestoresTheSavedFrameHidden) {
  // The text holds x, y, width and height in that order.
  saved = QStringLiteral("40 30 700 500");
  MainWindow window(store());
  EXPECT_TRUE(window.restoreFrame());
  EXPECT_EQ(window.geometry(), QRect(40, 30, 700, 500));
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, SavesAfterAResizeSettlesAndWhenHidden) {
  MainWindow window(store());
  window.restoreFrame();
  window.setGeometry(10, 20, 640, 480);
  window.show();
  // The last size asked for, 660 by 490, is the one the settled save must hold, not the 640 by 480
  // from before.
  window.resize(660, 490);
  runTask(waitUntil([this] { return !writes.isEmpty(); }));
  ASSERT_FALSE(writes.isEmpty());
  // Only the size is compared, since a window manager may put a shown window somewhere else.
  EXPECT_EQ(window_frame::parse(writes.last())->size(), QSize(660, 490));

  // Emptied so that the count below covers the hide alone: it writes exactly once, synchronously,
  // although the size is the one already saved.
  writes.clear();
  window.hide();
  ASSERT_EQ(writes.size(), 1);
  EXPECT_EQ(window_frame::parse(writes.last())->size(), QSize(660, 490));
}

TEST_F(MainWindowTest, ReportsOnlyAnAcceptedClose) {
  MainWindow window(store());
  int closed = 0;
  QObject::connect(&window, &MainWindow::closed, [&closed] { ++closed; });
  window.show();
  window.close();
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace orvane::test
