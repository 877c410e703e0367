#pragma once

#include <QHash>
#include <functional>
#include <optional>

#include "ui/kit/widgets/color_role.h"
#include "ui/kit/widgets/text_block.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

// A widget showing a TextBlock: wrapped to its width (height for width) or on one line. The
// block is built from the theme when painting, so colours and fonts follow it.
class TextBlockView : public ThemedWidget {
  Q_OBJECT

 public:
  using Builder = std::function<TextBlock(const Theme&)>;

  explicit TextBlockView(const Theme& theme, Builder builder = {}, QWidget* parent = nullptr);
  // Plain text in a role and colour.
  TextBlockView(const Theme& theme, const QString& text, OrvaneTextRole role, ColorRole color,
                QWidget* parent = nullptr);

  void setBuilder(Builder builder);
  // Plain text in a style and colour (replaces the builder).
  void setStyledText(const QString& text, const TextSpec& spec, ColorRole color);
  // Widest the text may be (it wraps beyond); none means the available width.
  void setMaxTextWidth(std::optional<int> width);
  void setAlignment(Qt::Alignment alignment);

  TextBlock block() const;
  QString text() const { return block().text(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int usableWidth(int width) const;
  // The block's natural width and its heights by width, measured once for as long as the built
  // block lays out the same: layouts ask for size hints many times, and each measure is a layout
  // of the text.
  struct Measures {
    TextBlock block;
    int naturalWidth = 0;
    QHash<int, int> heights;
  };
  Measures& measures() const;
  int heightAt(int width) const;

  mutable std::optional<Measures> measures_;
  Builder builder_;
  std::optional<int> maxTextWidth_;
  Qt::Alignment alignment_ = Qt::AlignLeft;
};

// `text` in a style and colour on one line, elided at the end.
TextBlock oneLineBlock(const Theme& theme, const QString& text, const TextSpec& spec,
                       const QColor& color);

}  // namespace orvane
