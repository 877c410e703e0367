#pragma once

#include <QPointer>
#include <functional>
#include <variant>

#include "ui/kit/widgets/menu_popup.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

// An option of a menu button.
template <typename T>
struct OrvaneMenuOption {
  T value;
  QString label;
  bool marked = false;
  bool enabled = true;
  bool keyCapStyle = false;
};

// A divider between options.
struct OrvaneMenuSeparator {};

template <typename T>
using OrvaneMenuEntry = std::variant<OrvaneMenuOption<T>, OrvaneMenuSeparator>;

// The face of a menu button and its popup, over row indices; OrvaneMenuButton gives it values.
// A press on the face opens the popup below it (4 pixels under the face's bottom, aligned to
// its left edge) and the press may go on into a drag: releasing over an option chooses it.
// A press while the popup is open opens no second one.
class MenuButtonBase : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kPopupOffset = 4;

  MenuButtonBase(const Theme& theme, QWidget* face, QWidget* parent = nullptr);
  ~MenuButtonBase() override;

  // The accessibility label and value of the face.
  void setSemantics(const QString& label, const QString& value);
  QString semanticValue() const { return semanticValue_; }

  bool isOpen() const { return popup_ != nullptr; }
  MenuPopup* popup() const { return popup_; }
  QWidget* face() const { return face_; }
  // Opens the popup as a press on the face does.
  void open();

  QSize sizeHint() const override;

 signals:
  void popupOpened();

 protected:
  virtual QList<MenuRowSpec> rowSpecs() const = 0;
  virtual void chooseRow(int index) = 0;

  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* face_;
  QPointer<MenuPopup> popup_;
  QString semanticValue_;
};

template <typename T>
class OrvaneMenuButton : public MenuButtonBase {
 public:
  OrvaneMenuButton(const Theme& theme, QList<OrvaneMenuEntry<T>> entries, QWidget* face,
                   std::function<void(const T&)> onSelected, QWidget* parent = nullptr)
      : MenuButtonBase(theme, face, parent),
        entries_(std::move(entries)),
        onSelected_(std::move(onSelected)) {}

  void setEntries(QList<OrvaneMenuEntry<T>> entries) { entries_ = std::move(entries); }
  void setOnSelected(std::function<void(const T&)> onSelected) {
    onSelected_ = std::move(onSelected);
  }

 protected:
  QList<MenuRowSpec> rowSpecs() const override {
    QList<MenuRowSpec> rows;
    for (const OrvaneMenuEntry<T>& entry : entries_) {
      if (const auto* option = std::get_if<OrvaneMenuOption<T>>(&entry))
        rows.append(MenuRowSpec{option->label, option->marked, option->enabled, option->keyCapStyle,
                                false});
      else
        rows.append(MenuRowSpec{{}, false, false, false, true});
    }
    return rows;
  }
  void chooseRow(int index) override {
    if (index < 0 || index >= entries_.size())
      return;
    if (const auto* option = std::get_if<OrvaneMenuOption<T>>(&entries_[index])) {
      if (option->enabled && onSelected_)
        onSelected_(option->value);
    }
  }

 private:
  QList<OrvaneMenuEntry<T>> entries_;
  std::function<void(const T&)> onSelected_;
};

// The usual face of a menu button: the current choice and a chevron on a 290 x 40 panel.
class OrvanePickerChrome : public ThemedWidget {
  Q_OBJECT

 public:
  OrvanePickerChrome(const Theme& theme, const QString& text, QWidget* parent = nullptr);

  void setText(const QString& text);
  QSize sizeHint() const override { return QSize(290, 40); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

}  // namespace orvane
