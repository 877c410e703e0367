/*
 * Builds a row of fixed-size child widgets, one cap per label with a plus sign between neighbours.
 * The constructor and setLabels() both go through rebuild(), which deletes the old children and
 * makes new ones, so a pointer to a child must not be kept across calls.
 */
#include "ui/features/onboarding/guide_key_caps.h"

#include <QBoxLayout>
#include <QPainter>
#include <cmath>

#include "ui/features/onboarding/guide_style.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {
namespace {

constexpr int kGap = 5;
constexpr qreal kMinWidth = 44;
constexpr qreal kMinHeight = 30;
constexpr qreal kPaddingX = 10;
const TextSpec kCapText{FontFamily::mono, 12.5, 500, 1.25, 0, false};

// One cap of the guide.
class GuideCap : public ThemedWidget {
 public:
  GuideCap(const Theme& theme, const QString& label, bool inverted)
      : ThemedWidget(theme), label_(label), inverted_(inverted) {
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const qreal text = textAdvance(theme().font(kCapText), label_);
    // The 2 beyond the padding is slack that keeps a measured label from being elided. A text 20
    // wide needs 42 and gets the minimum of 44; one 30.5 wide needs 52.5 and gets 53.
    return QSize(int(std::ceil(std::max(kMinWidth, text + 2 * kPaddingX + 2))), int(kMinHeight));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const GuideStyle style = GuideStyle::of(theme());
    paintBox(painter, QRectF(rect()),
             BoxStyle{inverted_ ? style.foreground() : style.raisedSurface(),
                      8,
                      false,
                      style.controlBorder(),
                      1,
                      {}});
    const qreal line = theme().lineHeight(kCapText);
    drawElidedLine(painter, QRectF(kPaddingX, (height() - line) / 2, width() - 2 * kPaddingX, line),
                   label_, theme().font(kCapText),
                   inverted_ ? style.inverseText() : style.foreground(), Qt::AlignHCenter);
  }

 private:
  QString label_;
  bool inverted_;
};

// The "+" between caps.
class GuidePlus : public ThemedWidget {
 public:
  explicit GuidePlus(const Theme& theme) : ThemedWidget(theme) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const TextSpec spec = guideTextSpec(GuideTextRole::caption);
    // As high as a cap, so the sign is centred on the same line as the cap labels.
    return QSize(int(std::ceil(textAdvance(theme().font(spec), QStringLiteral("+")))) + 1,
                 int(kMinHeight));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const TextSpec spec = guideTextSpec(GuideTextRole::caption);
    drawElidedLine(painter, QRectF(rect()), QStringLiteral("+"), theme().font(spec),
                   GuideStyle::of(theme()).tertiaryText(), Qt::AlignHCenter);
  }
};

}  // namespace

GuideKeyCaps::GuideKeyCaps(const Theme& theme, const QStringList& labels, bool inverted,
                           QWidget* parent)
    : ThemedWidget(theme, parent), labels_(labels), inverted_(inverted) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kGap);
  row->setAlignment(Qt::AlignCenter);
  // Needs the layout installed above, since rebuild() fetches it through layout().
  rebuild();
}

void GuideKeyCaps::setLabels(const QStringList& labels) {
  labels_ = labels;
  rebuild();
}

void GuideKeyCaps::rebuild() {
  QLayout* row = layout();
  // Taking index 0 each time works because the remaining items move down; takeAt() returns null
  // once the row is empty. A layout item does not own its widget, so both are deleted. The widgets
  // go at once, not later, so this must not run from inside a child's own event handler.
  while (QLayoutItem* item = row->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // The cast is unchecked and holds because the constructor installs a QHBoxLayout; another layout
  // type there would break it.
  auto* box = static_cast<QHBoxLayout*>(row);
  // One line, centred: a shortcut is never broken over two lines (nor left with a "+" at the
  // end of one); the texts around it wrap instead.
  for (int i = 0; i < labels_.size(); ++i) {
    // Each cap but the first is preceded by a sign, so three labels make five children.
    if (i > 0)
      box->addWidget(new GuidePlus(theme()));
    box->addWidget(new GuideCap(theme(), labels_[i], inverted_));
  }
  // Gives the whole shortcut one name, such as "Ctrl + Alt + M"; with no labels the name is empty.
  setAccessibleName(labels_.join(QStringLiteral(" + ")));
  updateGeometry();
}

}  // namespace orvane
