#pragma once

#include <QWidget>

#include "ui/kit/theme/theme.h"

namespace orvane {

// A widget drawn from the theme's roles. It repaints, and re-measures, whenever the theme
// changes.
class ThemedWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ThemedWidget(const Theme& theme, QWidget* parent = nullptr);

  const Theme& theme() const { return theme_; }
  const OrvaneColors& colors() const { return theme_.colors(); }

 protected:
  // Called after the theme changed; the default repaints and asks the layout to measure again.
  virtual void themeChanged();

 private:
  const Theme& theme_;
};

}  // namespace orvane
