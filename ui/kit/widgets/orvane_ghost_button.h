#pragma once

#include "ui/kit/widgets/labelled_button.h"

namespace orvane {

// The text-only button: `inkMuted`, turning `ink` (or `danger` when destructive) while
// hovered; an accent label stays `accentStrong`. 40 % opaque without a handler.
class OrvaneGhostButton : public LabelledButton {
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

  void setOptions(Options options);

  QColor labelColor() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  TextSpec textStyle() const;

  Options options_;
};

}  // namespace orvane
