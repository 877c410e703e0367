/*
 * Opens a popup menu under a face widget and hands the chosen row index to the subclass. Presses,
 * accessibility actions and direct callers all go through open(), which asks rowSpecs() for the
 * rows, shows the popup and leaves the result to closedWith. The popup_ pointer doubles as the
 * open state. A separate widget paints the usual face, a line of text and a chevron.
 */
#include "ui/kit/widgets/orvane_menu_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {
namespace {

// The face is one enabled button with the menu's label and current value.
class MenuButtonAccessible : public QAccessibleWidget {
 public:
  explicit MenuButtonAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value)
      return static_cast<MenuButtonBase*>(widget())->semanticValue();
    return QAccessibleWidget::text(type);
  }
  QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
  // The action name is ignored because press and show-menu both mean opening the popup.
  void doAction(const QString&) override { static_cast<MenuButtonBase*>(widget())->open(); }
};

QAccessibleInterface* menuButtonAccessibleFactory(const QString&, QObject* object) {
  auto* button = qobject_cast<MenuButtonBase*>(object);
  // A null result tells Qt that this factory doesn't handle the object, so other factories get
  // their turn.
  return button ? new MenuButtonAccessible(button) : nullptr;
}

constexpr qreal kChevronSize = 10;
const TextSpec kChromeText{FontFamily::system, 14, 400, 1.2, 0, false};

}  // namespace

MenuButtonBase::MenuButtonBase(const Theme& theme, QWidget* face, QWidget* parent)
    : ThemedWidget(theme, parent), face_(face) {
  // A function-local static runs its initialiser once, so the factory is installed with the first
  // button and not again for each later one.
  static const bool installed = [] {
    QAccessible::installFactory(menuButtonAccessibleFactory);
    return true;
  }();
  Q_UNUSED(installed);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (face_) {
    // The face draws; the button takes the presses.
    face_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(face_);
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

MenuButtonBase::~MenuButtonBase() {
  if (popup_) {
    // Disconnected before the delete so that no closedWith can reach the handler now: the subclass
    // part is already destroyed, and chooseRow() is pure virtual here.
    popup_->disconnect(this);
    delete popup_.data();
  }
}

void MenuButtonBase::setSemantics(const QString& label, const QString& value) {
  setAccessibleName(label);
  semanticValue_ = value;
}

QSize MenuButtonBase::sizeHint() const {
  return face_ ? face_->sizeHint() : QSize();
}

void MenuButtonBase::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  event->accept();
  open();
}

void MenuButtonBase::open() {
  if (popup_ || !isVisible())
    return;
  popup_ = new MenuPopup(theme(), rowSpecs(), this);
  popup_->setAccessibleName(accessibleName());
  connect(popup_, &MenuPopup::closedWith, this, [this](std::optional<int> chosen) {
    // Cleared before chooseRow(), so the selection callback sees a closed menu and may open it
    // again.
    popup_ = nullptr;
    if (chosen)
      chooseRow(*chosen);
  });
  popup_->popupAt(mapToGlobal(QPoint(0, height() + kPopupOffset)));
  emit popupOpened();
}

OrvanePickerChrome::OrvanePickerChrome(const Theme& theme, const QString& text, QWidget* parent)
    : ThemedWidget(theme, parent), text_(text) {
  setFixedSize(290, 40);
}

void OrvanePickerChrome::setText(const QString& text) {
  text_ = text;
  update();
}

void OrvanePickerChrome::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const OrvaneColors& c = colors();
  const QRectF box(rect());
  paintBox(painter, box, BoxStyle{c.panel, 9, true, c.hairline, 1, {}});
  const qreal padding = 14;
  // On the 290 x 40 face the chevron starts at x = 290 - 14 - 10 = 266 and y = 20 - 5 = 15. The
  // text then gets 266 - 8 - 14 = 244 pixels before it is elided.
  const QRectF chevron(box.right() - padding - kChevronSize, box.center().y() - kChevronSize / 2,
                       kChevronSize, kChevronSize);
  const qreal line = std::max(theme().lineHeight(kChromeText), theme().textPixels(14) * 1.3);
  drawElidedLine(painter,
                 QRectF(padding, box.center().y() - line / 2, chevron.left() - 8 - padding, line),
                 text_, theme().font(kChromeText), c.ink);
  theme().symbols().paint(painter, chevron, QStringLiteral("chevron.down"), kChevronSize,
                          c.inkMuted, SymbolWeight::semibold);
}

}  // namespace orvane
