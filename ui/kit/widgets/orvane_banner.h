#pragma once

#include "ui/kit/widgets/banner_info.h"
#include "ui/kit/widgets/hover_pressable.h"

class QBoxLayout;

namespace orvane {

class OrvaneGhostButton;
class SymbolIcon;
class TextBlockView;

// The hero banner's action: its label underlined, the underline darker while hovered.
class HeroBannerAction : public HoverPressable {
  Q_OBJECT

 public:
  HeroBannerAction(const Theme& theme, const QString& label, std::function<void()> onTap,
                   QWidget* parent = nullptr);

  void setLabel(const QString& label);
  QColor underlineColor() const;
  QSize sizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  QString label_;
};

// A notice that is part of a page: an inline box tinted by its style, or the line at the top
// of the home page. Texts are shown as plain text.
class OrvaneBanner : public ThemedWidget {
  Q_OBJECT

 public:
  OrvaneBanner(const Theme& theme, BannerInfo info, BannerVariant variant,
               QWidget* parent = nullptr);

  void setInfo(BannerInfo info);
  const BannerInfo& info() const { return info_; }
  BannerVariant variant() const { return variant_; }

  // The action control, when the banner shows one.
  HoverPressable* action() const;
  QString shownIcon() const;
  QColor toneColor() const;
  // The banner's whole text as shown.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();

  BannerInfo info_;
  BannerVariant variant_;
  SymbolIcon* icon_ = nullptr;
  TextBlockView* title_ = nullptr;
  TextBlockView* message_ = nullptr;
  OrvaneGhostButton* inlineAction_ = nullptr;
  HeroBannerAction* heroAction_ = nullptr;
};

}  // namespace orvane
