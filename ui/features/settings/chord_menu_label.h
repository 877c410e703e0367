#pragma once

#include <QStringList>

#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class AnimatedValue;
class KeyCapGroup;
class SymbolIcon;
class TextBlockView;

// The face of a chord menu: the chord's key caps (or the off text), then an up-and-down
// chevron; a thin rounded border shows while the pointer is over it.
class ChordMenuLabel : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr qreal kBorderRadius = 9;

  ChordMenuLabel(const Theme& theme, const QStringList& keys, const QString& offText,
                 QWidget* parent = nullptr);

  void setKeys(const QStringList& keys, const QString& offText);
  const QStringList& keys() const { return keys_; }
  const QString& offText() const { return offText_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QStringList keys_;
  QString offText_;
  KeyCapGroup* caps_;
  TextBlockView* off_;
  SymbolIcon* chevron_;
  AnimatedValue* hover_;
};

}  // namespace orvane
