#pragma once

#include <gtest/gtest.h>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

namespace orvane::test {

// The widget under `root` whose object name is `key` (the keys the screens give their
// controls); a test failure when there is none.
template <typename T = QWidget>
T* byKey(const QWidget& root, const QString& key) {
  T* found = root.findChild<T*>(key);
  if (!found)
    ADD_FAILURE() << "no widget with key \"" << key.toStdString() << "\"";
  return found;
}

// A left click at the widget's centre (or at `at`), sent to that widget.
void click(QWidget* widget, QPoint at = {});
// A left click at a point of a shown top-level widget, delivered through its window as the
// window system delivers a real one: the widget under the point (not transparent for the
// mouse) receives it.
void clickInWindow(QWidget* window, QPoint at);
// The pointer entering or leaving a widget, sent to it directly (several widgets may show
// hover at once in a gallery).
void hover(QWidget* widget);
void unhover(QWidget* widget);
// A press without a release, sent to the widget directly.
void pressOnly(QWidget* widget);

}  // namespace orvane::test
