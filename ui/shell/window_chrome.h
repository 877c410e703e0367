#pragma once

#include <QColor>
#include <QLocale>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "ui/kit/widgets/hover_pressable.h"
#include "ui/shell/window_drag_region.h"
#include "ui/shell/window_host.h"

namespace orvane {

class AnimatedValue;
class OrvaneWindowController;

// The window actions the chrome is given, each forwarding to the window controller.
struct WindowChromeActions {
  std::function<void()> minimize;
  std::function<void()> toggleMaximize;
  std::function<void()> requestClose;
  std::function<void()> startDragging;
  std::function<void(WindowResizeEdge)> startResizing;
  std::function<void()> showSystemMenu;

  // Forwards every action to `controller` (failures logged); the controller must outlive the
  // actions.
  static WindowChromeActions forController(OrvaneWindowController& controller);
};

// The caption buttons' texts.
struct WindowCaptionLabels {
  QString minimize;
  QString maximize;
  QString restore;
  QString close;

  // Chinese for a "zh" language (of any script or region), else English.
  static WindowCaptionLabels forLocale(const QLocale& locale);
  bool operator==(const WindowCaptionLabels&) const = default;
};

enum class CaptionGlyph { minimize, maximize, restore, close };

// The caption glyphs, stroked 1 pixel wide with square caps on half-pixel coordinates.
struct CaptionGlyphPainter {
  static QPainterPath path(CaptionGlyph glyph, qreal width, qreal height);
  static void paint(QPainter& painter, const QRectF& box, CaptionGlyph glyph, const QColor& color);
};

// An edge or corner of the window that starts a system resize once dragged 4 pixels.
class WindowResizeEdgeRegion : public QWidget {
  Q_OBJECT

 public:
  WindowResizeEdgeRegion(WindowResizeEdge edge, std::function<void(WindowResizeEdge)> onStart,
                         QWidget* parent = nullptr);

  WindowResizeEdge edge() const { return edge_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  WindowResizeEdge edge_;
  std::function<void(WindowResizeEdge)> onStart_;
  std::optional<QPointF> press_;
  bool started_ = false;
};

// One caption button: 46 x 24 with a 10 x 10 glyph; the close button turns red under the
// pointer.
class CaptionButton : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr int kWidth = 46;
  static constexpr int kHeight = 24;
  static constexpr int kColorMs = 220;

  CaptionButton(const Theme& theme, CaptionGlyph glyph, const QString& label,
                std::function<void()> onTap, QWidget* parent = nullptr);

  void setGlyph(CaptionGlyph glyph, const QString& label);
  CaptionGlyph glyph() const { return glyph_; }
  // The fill and glyph colours of a state (the targets of the colour animation).
  QColor fillFor(State state) const;
  QColor glyphFor(State state) const;
  QSize sizeHint() const override { return QSize(kWidth, kHeight); }

 protected:
  void paintContent(QPainter& painter, State state) override;
  void onStateChanged(State state) override;

 private:
  CaptionGlyph glyph_;
  State from_;
  State to_;
  AnimatedValue* blend_;
};

// The wrapper around the whole application that can draw a custom caption: resize edges, drag
// strips and caption buttons. Disabled (as on this system, where the window manager keeps its
// own title bar) it is only its content and every pointer event reaches the content.
class WindowChromeHost : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kEdgeInset = 12;
  static constexpr int kEdgeHeight = 6;
  static constexpr int kCaptionBottom = 30;
  static constexpr QSize kSidebarHead{272, 70};
  static constexpr int kButtonInset = 10;

  WindowChromeHost(const Theme& theme, QWidget* content, WindowChromeActions actions,
                   bool mainPhase, bool enabled, WindowCaptionLabels labels,
                   QWidget* parent = nullptr);

  QWidget* content() const { return content_; }
  bool isChromeEnabled() const { return enabled_; }
  void setMaximized(bool maximized);
  void setMainPhase(bool mainPhase);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void arrange();

  QWidget* content_;
  WindowChromeActions actions_;
  bool mainPhase_;
  bool enabled_;
  bool maximized_ = false;
  WindowCaptionLabels labels_;
  QList<QPointer<QWidget>> chrome_;
  QPointer<QWidget> buttons_;
};

}  // namespace orvane
