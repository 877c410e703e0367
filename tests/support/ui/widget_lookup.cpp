/*
 * Drives widgets with synthetic pointer input. Clicks go through QTest, while enter, leave and
 * press events are built by hand and sent synchronously, so their effect can be checked on return.
 * A null widget is a fatal assertion that leaves only the helper: the calling test goes on.
 */
#include "tests/support/ui/widget_lookup.h"

#include <QApplication>
#include <QMouseEvent>

namespace orvane::test {

void click(QWidget* widget, QPoint at) {
  ASSERT_NE(widget, nullptr);
  // QPoint(0, 0) is null too, so a click asked for at the top-left corner lands in the centre.
  QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

void clickInWindow(QWidget* window, QPoint at) {
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->windowHandle(), nullptr) << "the window is not shown";
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
}

void hover(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  const QPointF local = QRectF(widget->rect()).center();
  QEnterEvent event(local, widget->mapTo(widget->window(), local), widget->mapToGlobal(local));
  QApplication::sendEvent(widget, &event);
}

void unhover(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(widget, &event);
}

void pressOnly(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  const QPointF local = QRectF(widget->rect()).center();
  QMouseEvent event(QEvent::MouseButtonPress, local, widget->mapToGlobal(local), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

}  // namespace orvane::test
