#pragma once

#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

// The text-only button: `inkMuted`, turning `ink` (or `danger` when destructive) while
// hovered; an accent label stays `accentStrong`. 40 % opaque without a handler.
class OrvaneGhostButton : public HoverPressable {
  Q_OBJECT

 public:
  struct Options {
    bool accentLabel = false;
    bool destructive = false;
    QString icon;  // none when empty
    qreal fontSize = 13;
    int fontWeight = 500;
  };

  OrvaneGhostButton(const Theme& theme, const QString& label, std::function<void()> onPressed,
                    Options options, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setOnPressed(std::function<void()> onPressed) { setOnTap(std::move(onPressed)); }
  void setOptions(Options options);

  const QString& label() const { return label_; }
  QColor labelColor() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  TextSpec textStyle() const;

  QString label_;
  Options options_;
};

}  // namespace orvane
