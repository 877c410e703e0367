// The start waits for the window's first frame, but never for a window that does not paint:
// a paint of any widget of the window counts (the view itself, covered by opaque children,
// gets none), a frame painted before the wait counts at once, and an unpainted window lets
// the wait go at its limit.
#include "ui/kit/widgets/after_first_frame.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>

#include "tests/support/event_loop.h"
#include "tests/support/fake_scheduler.h"

namespace orvane {
namespace {

using orvane::testing::runEventsUntil;

constexpr int kGuardMs = 30000;  // a hang guard, not a timing assertion
constexpr Millis kLimit{1000};

// A window whose only content is an opaque child covering the watched view.
struct CoveredView {
  CoveredView() {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    auto* inner = new QVBoxLayout(view);
    inner->setContentsMargins(0, 0, 0, 0);
    cover->setAutoFillBackground(true);
    cover->setAttribute(Qt::WA_OpaquePaintEvent);
    inner->addWidget(cover);
    window.resize(200, 120);
  }
  QWidget window;
  QWidget* view = new QWidget;
  QWidget* cover = new QWidget;
};

bool finished(QCoro::Task<void>& task) {
  return task.isReady();
}

TEST(FirstFrameLatchTest, AnyPaintOfTheWindowEndsTheWait) {
  test::FakeScheduler scheduler;
  CoveredView shown;
  FirstFrameLatch latch(*shown.view, scheduler);
  QCoro::Task<void> waiting = latch.wait(kLimit);
  EXPECT_FALSE(finished(waiting));
  shown.window.show();
  ASSERT_TRUE(runEventsUntil([&] { return finished(waiting); }, kGuardMs));
  EXPECT_TRUE(latch.painted());
}

TEST(FirstFrameLatchTest, AFramePaintedBeforeTheWaitCountsAtOnce) {
  test::FakeScheduler scheduler;
  CoveredView shown;
  FirstFrameLatch latch(*shown.view, scheduler);
  shown.window.show();
  ASSERT_TRUE(runEventsUntil([&] { return latch.painted(); }, kGuardMs));
  QCoro::Task<void> waiting = latch.wait(kLimit);
  EXPECT_TRUE(finished(waiting));
}

TEST(FirstFrameLatchTest, AWindowThatNeverPaintsLetsTheWaitGoAtItsLimit) {
  test::FakeScheduler scheduler;
  CoveredView hidden;
  // Another window's paint is not this window's frame.
  QWidget other;
  other.resize(100, 100);
  FirstFrameLatch latch(*hidden.view, scheduler);
  QCoro::Task<void> waiting = latch.wait(kLimit);
  other.show();
  runEventsUntil([] { return false; }, 200);
  EXPECT_FALSE(finished(waiting));
  scheduler.advance(kLimit - Millis(1));
  EXPECT_FALSE(finished(waiting));
  scheduler.advance(Millis(1));
  EXPECT_TRUE(finished(waiting));
  EXPECT_FALSE(latch.painted());
}

}  // namespace
}  // namespace orvane
