#pragma once

#include <QFont>
#include <QObject>
#include <QPalette>
#include <memory>

#include "core/src/settings/lumeth_appearance.h"
#include "ui/kit/theme/box_painting.h"
#include "ui/kit/theme/orvane_colors.h"
#include "ui/kit/theme/symbol_set.h"
#include "ui/kit/theme/text_role.h"
#include "ui/kit/theme/text_scale.h"

class QApplication;

namespace orvane {

// The interface's design system for the current appearance: colour roles, text roles as
// fonts, symbols and surface painting. One lives in the application context; views keep a
// reference and repaint on `changed`, so an appearance change recolours every view at once.
class Theme : public QObject {
  Q_OBJECT

 public:
  // Registers the interface fonts of the asset folder when they are not known yet.
  Theme(LumethColorScheme scheme, const QString& assetFolder, TextScale textScale = TextScale{},
        QObject* parent = nullptr);
  ~Theme() override;

  LumethColorScheme colorScheme() const { return scheme_; }
  bool isDark() const { return scheme_ == LumethColorScheme::dark; }
  const OrvaneColors& colors() const { return OrvaneColors::of(scheme_); }
  // Follows the appearance: the palette, the native widgets' look and every view change.
  void setColorScheme(LumethColorScheme scheme);

  const TextScale& textScale() const { return textScale_; }
  void setTextScale(TextScale scale);

  // The font of a role or of a style derived from one, at the current text scale: the family
  // with its fallbacks, size, weight and letter spacing.
  QFont font(OrvaneTextRole role) const;
  QFont font(const TextSpec& spec) const;
  // The height of one line of the style in pixels (its size x line-height multiplier).
  qreal lineHeight(const TextSpec& spec) const;
  qreal lineHeight(OrvaneTextRole role) const { return lineHeight(textSpec(role)); }
  // A size given in text points, at the current text scale.
  qreal textPixels(qreal logicalPixels) const { return textScale_.pixels(logicalPixels); }

  const SymbolSet& symbols() const { return symbols_; }
  // A file of the asset folder (for example "assets/brand/ConsoleLogo.png").
  QString assetPath(const QString& relative) const;
  const QString& assetFolder() const { return assetFolder_; }
  // The face of Latin text in the system role (the desktop's, or one that draws Latin itself).
  const QString& latinFamily() const { return latinFamily_; }
  // Paints a box with its shadows from the theme's shadow cache.
  void paintBox(QPainter& painter, const QRectF& rect, const BoxStyle& style) const;

  // The palette and style sheet of the few native widgets (text fields, scroll bars, tool
  // tips), built from the roles.
  QPalette palette() const;
  QString styleSheet() const;
  // Gives the application this theme's palette, style sheet and tool-tip delay now and on
  // every change.
  void applyTo(QApplication& application);

 signals:
  void changed();

 private:
  void applyToApplication();

  LumethColorScheme scheme_;
  TextScale textScale_;
  QString assetFolder_;
  SymbolSet symbols_;
  QString latinFamily_;
  mutable ShadowCache shadows_;
  QApplication* application_ = nullptr;
};

}  // namespace orvane
