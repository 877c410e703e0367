#pragma once

#include <QStringList>

#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

// Key caps of a shortcut in a centred row, 5 apart, with a "+" between neighbours; the row never
// wraps (a wrapped shortcut read "Ctrl + Alt +" over "M"). Inverted caps are filled with the
// foreground. No labels draw nothing.
class GuideKeyCaps : public ThemedWidget {
  Q_OBJECT

 public:
  GuideKeyCaps(const Theme& theme, const QStringList& labels, bool inverted = false,
               QWidget* parent = nullptr);

  void setLabels(const QStringList& labels);
  const QStringList& labels() const { return labels_; }

 private:
  void rebuild();

  QStringList labels_;
  bool inverted_;
};

}  // namespace orvane
