/*
 * Shows a TextBlock that a builder function makes from the current theme. The block is built again
 * for measuring and for painting, so new colours or fonts are picked up without storing a styled
 * block by hand. The natural width and the heights by width are kept until a newly built block
 * would measure differently. The size hints and heightForWidth() go through that store, while
 * paintEvent() does not.
 */
#include "ui/kit/widgets/text_block_view.h"

#include <QPainter>
#include <cmath>

namespace orvane {

namespace {

// Heights kept per block: a window being resized asks for a new width at every step.
constexpr qsizetype kMaxKeptHeights = 64;

}  // namespace

TextBlockView::TextBlockView(const Theme& theme, Builder builder, QWidget* parent)
    : ThemedWidget(theme, parent), builder_(std::move(builder)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

TextBlockView::TextBlockView(const Theme& theme, const QString& text, OrvaneTextRole role,
                             ColorRole color, QWidget* parent)
    : TextBlockView(
          theme,
          [text, role, color](const Theme& t) {
            return TextBlock(text, t.font(role), resolve(color, t.colors(), t.colors().ink),
                             t.lineHeight(role));
          },
          parent) {}

void TextBlockView::setBuilder(Builder builder) {
  builder_ = std::move(builder);
  // The stored measurements need no reset here: measures() compares them with the new block when
  // it is next asked.
  updateGeometry();
  update();
}

void TextBlockView::setStyledText(const QString& text, const TextSpec& spec, ColorRole color) {
  setBuilder([text, spec, color = std::move(color)](const Theme& theme) {
    return TextBlock(text, theme.font(spec), resolve(color, theme.colors(), theme.colors().ink),
                     theme.lineHeight(spec));
  });
}

void TextBlockView::setMaxTextWidth(std::optional<int> width) {
  maxTextWidth_ = width;
  updateGeometry();
  update();
}

void TextBlockView::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  // Alignment does not change the size, so a repaint is enough.
  update();
}

TextBlock TextBlockView::block() const {
  return builder_ ? builder_(theme()) : TextBlock();
}

int TextBlockView::usableWidth(int width) const {
  // With a maximum of 300, a width of 400 gives 300 and a width of 200 stays 200.
  return maxTextWidth_ ? std::min(width, *maxTextWidth_) : width;
}

TextBlockView::Measures& TextBlockView::measures() const {
  TextBlock built = block();
  if (!measures_ || !measures_->block.measuresLike(built)) {
    // The width is taken before the block is moved into the store. Replacing the store also drops
    // the old heights.
    const int natural = int(std::ceil(built.naturalWidth()));
    measures_ = Measures{std::move(built), natural, {}};
  }
  return *measures_;
}

int TextBlockView::heightAt(int width) const {
  Measures& m = measures();
  const auto known = m.heights.constFind(width);
  if (known != m.heights.cend())
    return *known;
  const int height = int(std::ceil(m.block.sizeFor(width).height()));
  // When 64 widths are stored, a new one empties the store and becomes its first entry.
  if (m.heights.size() >= kMaxKeptHeights)
    m.heights.clear();
  m.heights.insert(width, height);
  return height;
}

QSize TextBlockView::sizeHint() const {
  int width = measures().naturalWidth;
  if (maxTextWidth_)
    width = std::min(width, *maxTextWidth_);
  return QSize(width, heightAt(width));
}

QSize TextBlockView::minimumSizeHint() const {
  // The width may shrink to 0, but the height is the one for the preferred width.
  return QSize(0, heightForWidth(sizeHint().width()));
}

int TextBlockView::heightForWidth(int width) const {
  return heightAt(usableWidth(width));
}

void TextBlockView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const int width = usableWidth(this->width());
  QRectF area(0, 0, width, height());
  // The limited area is moved as a whole: 300 wide in a widget of 500, it starts at 100 when
  // centred and at 200 when right-aligned.
  if (alignment_ & Qt::AlignHCenter)
    area.moveLeft((this->width() - width) / 2.0);
  else if (alignment_ & Qt::AlignRight)
    area.moveLeft(this->width() - width);
  // A fresh block is painted, because the stored one may still have old colours: measuresLike()
  // ignores them.
  block().paint(painter, area, alignment_);
}

// Builds a block that stays on one line, with its breaks turned into spaces, and ends in an
// ellipsis when the painted area is too narrow.
TextBlock oneLineBlock(const Theme& theme, const QString& text, const TextSpec& spec,
                       const QColor& color) {
  TextBlock block(text, theme.font(spec), color, theme.lineHeight(spec));
  block.setWrap(false);
  block.setMaxLines(1);
  return block;
}

}  // namespace orvane
