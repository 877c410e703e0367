#pragma once

#include <QStringList>

#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

enum class KeyCapStyle {
  setting,  // small inset cap of the settings
  hero,     // the home page's cap with its deeper bottom edge
};

// One key of a shortcut, as a labelled cap.
class KeyCap : public ThemedWidget {
  Q_OBJECT

 public:
  KeyCap(const Theme& theme, const QString& label, KeyCapStyle style, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  const QString& label() const { return label_; }

  QSize sizeHint() const override;
  // The size of a cap of that label (a hero cap is max(44, label + 22) wide).
  static QSizeF capSize(const Theme& theme, const QString& label, KeyCapStyle style);
  // Paints a cap into `box`.
  static void paintCap(QPainter& painter, const QRectF& box, const Theme& theme,
                       const QString& label, KeyCapStyle style);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_;
  KeyCapStyle style_;
};

// Key caps in a row, 5 pixels apart, with an optional separator between them ("+" on the
// home page).
class KeyCapGroup : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr qreal kGap = 5;

  KeyCapGroup(const Theme& theme, const QStringList& keys, KeyCapStyle style,
              const QString& separator = {}, QWidget* parent = nullptr);

  void setKeys(const QStringList& keys);
  const QStringList& keys() const { return keys_; }

  // The width of a hero group of these keys with "+" separators: each cap's width, and for
  // each join the two gaps and the "+".
  static qreal heroWidth(const Theme& theme, const QStringList& keys);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static QFont separatorFont(const Theme& theme, KeyCapStyle style);
  qreal contentWidth() const;

  QStringList keys_;
  KeyCapStyle style_;
  QString separator_;
};

}  // namespace orvane
