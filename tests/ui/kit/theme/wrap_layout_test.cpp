// The flow layout's placement rules.
#include <gtest/gtest.h>
#include <QWidget>

#include "tests/support/ui/qt_gui_printers.h"
#include "ui/kit/widgets/wrap_layout.h"

namespace orvane {
namespace {

// A child that wants a size but accepts any.
class Sized : public QWidget {
 public:
  Sized(QSize size, QWidget* parent) : QWidget(parent), size_(size) {}
  QSize sizeHint() const override { return size_; }

 private:
  QSize size_;
};

// The rectangles in placed stand in the order of children, one for each. The height is both the
// answer expected from heightForWidth and the height then given to the layout.
struct Case {
  const char* name;
  QList<QSize> children;
  int width;
  QList<QRect> placed;
  int height;
};

TEST(WrapLayoutTest, PlacesItemsInWrappingLines) {
  // The expected numbers come from a gap of 18 between items and 6 between lines. Two items of 40
  // need 40 + 18 + 40 = 98 of 100, and the third starts a line at y 20 + 6 = 26. The limit is
  // inclusive: 41 + 18 + 41 = 100 stays on one line, 42 + 18 + 41 = 101 wraps. A 30 high item in a
  // 40 high line sits at y 5.
  const Case cases[] = {
      {"empty", {}, 100, {}, 0},
      {"two fit, the third wraps 6 below the tallest",
       {{40, 20}, {40, 20}, {40, 20}},
       100,
       {{0, 0, 40, 20}, {58, 0, 40, 20}, {0, 26, 40, 20}},
       46},
      {"items centred in their line",
       {{30, 30}, {30, 40}},
       100,
       {{0, 5, 30, 30}, {48, 0, 30, 40}},
       40},
      {"wide enough for one line",
       {{40, 20}, {40, 20}, {40, 20}},
       2000,
       {{0, 0, 40, 20}, {58, 0, 40, 20}, {116, 0, 40, 20}},
       20},
      {"an item wider than the line takes the whole width",
       {{20, 10}, {300, 10}},
       100,
       {{0, 0, 20, 10}, {0, 16, 100, 10}},
       26},
      {"exactly filling the line",
       {{41, 10}, {41, 10}},
       100,
       {{0, 0, 41, 10}, {59, 0, 41, 10}},
       10},
      {"one pixel too wide", {{42, 10}, {41, 10}}, 100, {{0, 0, 42, 10}, {0, 16, 41, 10}}, 26},
  };
  for (const Case& c : cases) {
    // The host lives for one case and deletes its layout and children at the end of it.
    QWidget host;
    auto* layout = new WrapLayout(&host);
    QList<QWidget*> children;
    for (const QSize size : c.children) {
      auto* child = new Sized(size, &host);
      layout->addWidget(child);
      children.append(child);
    }
    EXPECT_EQ(layout->heightForWidth(c.width), c.height) << c.name;
    // Setting the geometry by hand places the children at once, so the host need not be shown.
    layout->setGeometry(QRect(0, 0, c.width, c.height));
    for (int i = 0; i < children.size(); ++i)
      EXPECT_EQ(children[i]->geometry(), c.placed[i]) << c.name << " #" << i;
  }
}

TEST(WrapLayoutTest, IntrinsicSizes) {
  QWidget host;
  auto* layout = new WrapLayout(&host);
  EXPECT_EQ(layout->sizeHint(), QSize(0, 0));
  for (const int width : {40, 30, 50}) {
    layout->addWidget(new Sized(QSize(width, 12), &host));
  }
  // Unbounded: one line, the items and the gaps between them.
  EXPECT_EQ(layout->sizeHint(), QSize(40 + 18 + 30 + 18 + 50, 12));
  // A minimum width of 0 lets a parent shrink the layout freely, since narrowing only adds lines.
  // The flag below is what makes a parent layout ask for the height at a given width.
  EXPECT_EQ(layout->minimumSize().width(), 0);
  EXPECT_TRUE(layout->hasHeightForWidth());
}

}  // namespace
}  // namespace orvane
