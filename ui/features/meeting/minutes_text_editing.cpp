/*
 * Provides the text editing parts of the minutes options: a field that cuts its text to a limit of
 * code points, a counter, an outlined box and a header that folds the field away. The field's
 * edited signal drives the rest: the counter resizes and repaints on it, and the collapsible part
 * recomputes whether its tag shows. The field is created by the caller and joins the widget tree
 * when its box's layout takes it.
 */
#include "ui/features/meeting/minutes_text_editing.h"

#include <QBoxLayout>
#include <QPainter>

#include "core/src/text/code_points.h"
#include "ui/features/meeting/minutes_text_limits.h"
#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/orvane_tag.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {

namespace {

const TextSpec kTitleStyle{FontFamily::system, 13.5, 600, 1.4, 0, false};
constexpr qreal kChevronSize = 12;
constexpr int kChevronGap = 8;
constexpr int kTagGap = 10;
constexpr int kHeaderHeight = 24;

// The outline of an editing box: the inset fill, a 1-pixel border, radius 8.
class OutlinedBox : public ThemedWidget {
 public:
  OutlinedBox(const Theme& theme, QWidget* content, int height) : ThemedWidget(theme) {
    setFixedHeight(height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(MinutesTextEditor::kInsetX, MinutesTextEditor::kInsetY,
                               MinutesTextEditor::kInsetX, MinutesTextEditor::kInsetY);
    layout->addWidget(content);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const OrvaneColors& c = colors();
    theme().paintBox(painter, QRectF(rect()),
                     BoxStyle{c.sunken, MinutesTextEditor::kBoxRadius, false, c.line, 1, {}});
  }
};

}  // namespace

// --- MinutesEditableText ---

MinutesEditableText::MinutesEditableText(const Theme& theme, const QString& text,
                                         const QString& placeholder, qsizetype limit,
                                         QWidget* parent)
    : QPlainTextEdit(parent), theme_(theme), limit_(limit) {
  setFrameShape(QFrame::NoFrame);
  setStyleSheet(QStringLiteral(
      "QPlainTextEdit { background: transparent; border: none; padding: 0; margin: 0; }"));
  document()->setDocumentMargin(0);
  setPlaceholderText(placeholder);
  setTabChangesFocus(true);
  applyTheme();
  connect(&theme, &Theme::changed, this, [this] { applyTheme(); });
  // Set before textChanged is connected, so the starting text is clamped here and emits no edited.
  setPlainText(clampCodePoints(text, limit_));
  connect(this, &QPlainTextEdit::textChanged, this, [this] { clampAfterChange(); });
}

void MinutesEditableText::applyTheme() {
  setFont(theme_.font(TextSpec{FontFamily::system, kFontSize, 400, 1.6, 0, false}));
}

void MinutesEditableText::clampAfterChange() {
  // setPlainText below emits textChanged again; the flag makes that nested call return, so edited
  // goes out once per change.
  if (clamping_)
    return;
  const QString typed = toPlainText();
  const QString clamped = clampCodePoints(typed, limit_);
  // The clamped text is a prefix of the typed one, so comparing sizes is enough: 805 letters
  // against a limit of 800 give 800 and are cut.
  if (clamped.size() != typed.size()) {
    clamping_ = true;
    setPlainText(clamped);
    clamping_ = false;
    // setPlainText puts the caret at the start, so it is moved to the end of what was kept.
    moveCursor(QTextCursor::End);
  }
  emit edited(clamped);
}

// --- MinutesCounter ---

MinutesCounter::MinutesCounter(const Theme& theme, const MinutesEditableText& editor,
                               QWidget* parent)
    : ThemedWidget(theme, parent), editor_(editor) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(&editor, &MinutesEditableText::edited, this, [this] {
    // The width follows the text, as when 99/800 becomes 100/800, and the fixed size policy needs
    // a new hint for that.
    updateGeometry();
    update();
  });
}

QString MinutesCounter::text() const {
  // Counts code points, as the clamp does, so an emoji stored as a surrogate pair counts as one
  // and the number agrees with the limit.
  return QString::number(code_points::count(editor_.text())) + u'/' +
         QString::number(editor_.limit());
}

QSize MinutesCounter::sizeHint() const {
  const QFont font = theme().font(OrvaneTextRole::metaMonoSmall);
  return QSize(int(std::ceil(textAdvance(font, text()))) + 1,
               int(std::ceil(theme().lineHeight(OrvaneTextRole::metaMonoSmall))) + 2);
}

void MinutesCounter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawElidedLine(painter, QRectF(rect()), text(), theme().font(OrvaneTextRole::metaMonoSmall),
                 colors().inkMuted, Qt::AlignRight);
}

// --- MinutesTextEditor ---

QWidget* outlinedTextBox(const Theme& theme, MinutesEditableText* editor, int boxHeight) {
  return new OutlinedBox(theme, editor, boxHeight);
}

MinutesTextEditor::MinutesTextEditor(const Theme& theme, MinutesEditableText* editor,
                                     const QString& title, int boxHeight, QWidget* parent)
    : ThemedWidget(theme, parent), editor_(editor), title_(title) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  counter_ = new MinutesCounter(theme, *editor);
  box_ = outlinedTextBox(theme, editor, boxHeight);
  // The place of the counter is decided here once; setTitle later changes the painted text but not
  // the layout.
  if (!title_.isEmpty()) {
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    // An empty widget that only reserves the title's line and pushes the counter to the right;
    // paintEvent draws the title itself in this area.
    auto* titleView = new QWidget;
    titleView->setFixedHeight(int(std::ceil(theme.lineHeight(kTitleStyle))));
    header->addWidget(titleView, 1);
    header->addWidget(counter_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(kTitleGap);
    column->addWidget(box_);
  } else {
    column->addWidget(box_);
    column->addSpacing(kCounterGap);
    column->addWidget(counter_, 0, Qt::AlignRight);
  }
}

void MinutesTextEditor::setTitle(const QString& title) {
  title_ = title;
  update();
}

void MinutesTextEditor::paintEvent(QPaintEvent*) {
  if (title_.isEmpty())
    return;
  QPainter painter(this);
  const qreal line = theme().lineHeight(kTitleStyle);
  // Keeps the title clear of the counter: at width 400 with a counter of 60, it is elided at 330.
  const qreal counterSpace = counter_->width() + kTagGap;
  drawElidedLine(painter, QRectF(0, 0, std::max<qreal>(0, width() - counterSpace), line), title_,
                 theme().font(kTitleStyle), colors().ink);
}

// --- InstructionsHeader ---

InstructionsHeader::InstructionsHeader(const Theme& theme, QWidget* parent)
    : HoverPressable(theme, parent),
      tag_(new OrvaneTag(theme, QString(), {}, this)),
      turn_(new AnimatedValue(this, 0, kStandardMotionMs, standardMotionCurve())) {
  setTapCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Clicks on the tag must reach the header, which is pressable as a whole.
  tag_->setAttribute(Qt::WA_TransparentForMouseEvents);
  tag_->hide();
}

void InstructionsHeader::setTexts(const QString& title, const QString& addedTag) {
  title_ = title;
  setSemanticLabel(title);
  tag_->setLabel(addedTag);
  // Placed after the title and label are set, since its position comes from the title's width and
  // its size from the label.
  placeTag();
  update();
}

void InstructionsHeader::setExpanded(bool expanded) {
  turn_->animateTo(expanded ? 1 : 0);
}

void InstructionsHeader::setShowsTag(bool shows) {
  tag_->setVisible(shows);
  placeTag();
}

bool InstructionsHeader::showsTag() const {
  // isHidden reports the tag's own flag, so the answer holds even while the header or a parent is
  // not on screen.
  return !tag_->isHidden();
}

qreal InstructionsHeader::turn() const {
  return turn_->value();
}

QSize InstructionsHeader::sizeHint() const {
  return QSize(320, kHeaderHeight);
}

void InstructionsHeader::resizeEvent(QResizeEvent* event) {
  HoverPressable::resizeEvent(event);
  placeTag();
}

void InstructionsHeader::placeTag() {
  const qreal titleWidth = textAdvance(theme().font(kTitleStyle), title_);
  const QSize tag = tag_->sizeHint();
  // A title 100 wide puts the tag at 12 + 8 + 100 + 10 = 130; a tag 18 high in a header of 24
  // starts at 3.
  tag_->setGeometry(int(kChevronSize + kChevronGap + titleWidth + kTagGap),
                    (height() - tag.height()) / 2, tag.width(), tag.height());
}

void InstructionsHeader::paintContent(QPainter& painter, State state) {
  const OrvaneColors& c = colors();
  const QColor ink = state.hovered ? c.ink : c.inkSecondary;
  painter.save();
  const QPointF centre(kChevronSize / 2, height() / 2.0);
  // Moves the origin to the chevron's centre so that it turns in place; a turn of 0.5 draws it at
  // 45 degrees.
  painter.translate(centre);
  painter.rotate(90 * turn_->value());
  painter.translate(-centre);
  theme().symbols().paint(
      painter, QRectF(0, (height() - kChevronSize) / 2, kChevronSize, kChevronSize),
      QStringLiteral("chevron.right"), kChevronSize, ink, SymbolWeight::semibold);
  painter.restore();
  drawElidedLine(
      painter,
      QRectF(kChevronSize + kChevronGap, 0, width() - kChevronSize - kChevronGap, height()), title_,
      theme().font(kTitleStyle), c.ink);
}

// --- CollapsibleInstructions ---

CollapsibleInstructions::CollapsibleInstructions(const Theme& theme, MinutesEditableText* editor,
                                                 bool expanded, QWidget* parent)
    : ThemedWidget(theme, parent), expanded_(expanded) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kEditorGap);
  header_ = new InstructionsHeader(theme);
  header_->setObjectName(QStringLiteral("minutes-instructions-header"));
  header_->setOnTap([this] { toggle(); });
  box_ = new MinutesTextEditor(theme, editor, QString(), kEditorHeight);
  column->addWidget(header_);
  column->addWidget(box_);
  connect(editor, &MinutesEditableText::edited, this, [this] { refresh(); });
  header_->setExpanded(expanded_);
  // setExpanded only turns the chevron, so the box and tag need this first refresh to match the
  // starting state.
  refresh();
}

void CollapsibleInstructions::setTexts(const QString& title, const QString& addedTag) {
  header_->setTexts(title, addedTag);
}

void CollapsibleInstructions::toggle() {
  expanded_ = !expanded_;
  header_->setExpanded(expanded_);
  refresh();
}

void CollapsibleInstructions::refresh() {
  box_->setVisible(expanded_);
  // The tag stands in for hidden text, so it shows only while collapsed, and a text of spaces or
  // line breaks counts as none.
  header_->setShowsTag(!expanded_ && !box_->editor()->text().trimmed().isEmpty());
}

}  // namespace orvane
