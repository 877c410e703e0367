/*
 * Builds the two editors for meeting-minutes options, a modal sheet and an inline form, on top of
 * one shared set of fields. The fields object owns the choice and the texts; each editor places
 * the fields' widgets in its own layout and listens for `changed`. Each change runs the editor's
 * `refresh`, which swaps the custom template box with the instructions box and gives Save an
 * action only while the options are valid. Pressing Save reads the values from the fields at that
 * moment and hands them to the caller's callback.
 */
#include "ui/features/meeting/meeting_minutes_options.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include "ui/features/meeting/minutes_text_editing.h"
#include "ui/features/meeting/minutes_text_limits.h"
#include "ui/features/meeting/template_radio_list.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

namespace {

// Passed to the radio list by the sheet, whose body has no margins of its own. The inline form
// passes 0 instead.
constexpr int kSheetListInset = 20;
constexpr int kSheetPaddingX = 20;
constexpr int kSheetHeaderTop = 22;
constexpr int kSheetHeaderBottom = 16;
constexpr int kSheetDescriptionGap = 6;
constexpr int kSheetSectionPadding = 20;
constexpr int kSheetSectionTitleGap = 8;
constexpr int kSheetFooterPaddingY = 14;

const TextSpec kDescriptionStyle{FontFamily::system, 13.5, 400, 1.5, 0, false};
const TextSpec kSectionTitleStyle{FontFamily::system, 13.5, 600, 1.4, 0, false};

// The colour is taken as a role function, not a fixed colour, so each build of the block looks it
// up in the theme it is given. The builder captures by value because it outlives this call.
TextBlockView* wrappedText(const Theme& theme, const QString& text, const TextSpec& spec,
                           ColorRole color) {
  return new TextBlockView(theme, [text, spec, color](const Theme& t) {
    return TextBlock(text, t.font(spec), color(t.colors()), t.lineHeight(spec));
  });
}

// A section of the sheet with a hairline along its top.
class BorderedSection : public ThemedWidget {
 public:
  using ThemedWidget::ThemedWidget;

 protected:
  // Paints only a strip one unit high; the rest stays transparent, so the surface of the sheet
  // shows through. Content keeps clear of the line through the section's layout margins.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 1), colors().hairline);
  }
};

}  // namespace

// --- MinutesOptionsFields ---

MinutesOptionsFields::MinutesOptionsFields(const Theme& theme, const AppL10n& l10n,
                                           const MinutesOptionsStart& start, int listInset,
                                           QObject* parent)
    : QObject(parent) {
  // The widgets are created without a parent. They get one when an editor adds them to its layout,
  // so each fields object can serve one editor only.
  list_ = new TemplateRadioList(theme, start.minutesTemplate, listInset,
                                [this](MeetingMinutesTemplate) { emit changed(); });
  list_->setTexts(l10n);
  // Edits here are deliberately not connected to `changed`: the instructions play no part in
  // validity or visibility, and their text is read when Save is pressed.
  instructions_ = new MinutesEditableText(
      theme, start.instructions, l10n.string(QStringLiteral("templateSheetPromptPlaceholder")),
      kMinutesInstructionsLimit);
  instructions_->setObjectName(QStringLiteral("minutes-instructions"));
  customTemplate_ = new MinutesEditableText(
      theme, start.customTemplate,
      l10n.string(QStringLiteral("meetingCustomTemplateExamplePlaceholder")),
      kMinutesTemplateLimit);
  customTemplate_->setObjectName(QStringLiteral("minutes-custom-template"));
  customEditor_ = new MinutesTextEditor(theme, customTemplate_,
                                        l10n.string(QStringLiteral("uiCustomTemplateStructure")),
                                        kCustomTemplateHeight);
  // Validity depends on this text, so each edit must reach the editor's `refresh`; otherwise Save
  // would keep the action it had before the typing.
  connect(customTemplate_, &MinutesEditableText::edited, this, [this] { emit changed(); });
}

MeetingMinutesTemplate MinutesOptionsFields::selected() const {
  return list_->selected();
}

bool MinutesOptionsFields::valid() const {
  return minutesOptionsValid(customTemplate_->text(), selected());
}

// Both texts are passed whichever template is selected, so the one whose box is hidden is not
// lost. An empty callback is skipped because calling an empty std::function throws.
void MinutesOptionsFields::saveWith(const MinutesSaveAction& save) const {
  if (save)
    save(selected(), instructions_->text(), customTemplate_->text());
}

// --- MeetingMinutesOptionsSheet ---

MeetingMinutesOptionsSheet::MeetingMinutesOptionsSheet(const Theme& theme, const AppL10n& l10n,
                                                       const MinutesOptionsStart& start,
                                                       const QString& saveLabel,
                                                       MinutesSaveAction onSave,
                                                       std::function<void()> onCancel,
                                                       QWidget* parent)
    : ThemedWidget(theme, parent),
      fields_(new MinutesOptionsFields(theme, l10n, start, kSheetListInset, this)),
      onSave_(std::move(onSave)) {
  setObjectName(QStringLiteral("minutes-options-sheet"));
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_ = new QWidget;
  auto* headerColumn = new QVBoxLayout(header_);
  headerColumn->setContentsMargins(kSheetPaddingX, kSheetHeaderTop, kSheetPaddingX,
                                   kSheetHeaderBottom);
  headerColumn->setSpacing(kSheetDescriptionGap);
  headerColumn->addWidget(wrappedText(theme, l10n.string(QStringLiteral("uiMinutesTemplate")),
                                      textSpec(OrvaneTextRole::sheetTitleSmall),
                                      [](const OrvaneColors& c) { return c.ink; }));
  headerColumn->addWidget(
      wrappedText(theme, l10n.string(QStringLiteral("templateSheetDescription")), kDescriptionStyle,
                  [](const OrvaneColors& c) { return c.inkTertiary; }));
  column->addWidget(header_);

  body_ = new QScrollArea;
  body_->setObjectName(QStringLiteral("minutes-options-body"));
  body_->setFrameShape(QFrame::NoFrame);
  // Lets the content follow the viewport's width, so texts wrap to it, and grow to its height when
  // there is room to spare.
  body_->setWidgetResizable(true);
  body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  body_->viewport()->setAutoFillBackground(false);
  bodyContent_ = new QWidget;
  bodyContent_->setAutoFillBackground(false);
  auto* bodyColumn = new QVBoxLayout(bodyContent_);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bodyColumn->setSpacing(0);
  bodyColumn->addWidget(fields_->list());

  auto* customSection = new BorderedSection(theme);
  auto* customColumn = new QVBoxLayout(customSection);
  customColumn->setContentsMargins(kSheetSectionPadding, kSheetSectionPadding, kSheetSectionPadding,
                                   kSheetSectionPadding);
  customColumn->addWidget(fields_->customTemplateEditor());
  bodyColumn->addWidget(customSection);

  instructionsSection_ = new BorderedSection(theme);
  auto* instructionsColumn = new QVBoxLayout(instructionsSection_);
  instructionsColumn->setContentsMargins(kSheetSectionPadding, kSheetSectionPadding,
                                         kSheetSectionPadding, kSheetSectionPadding);
  instructionsColumn->setSpacing(kSheetSectionTitleGap);
  instructionsColumn->addWidget(
      wrappedText(theme, l10n.string(QStringLiteral("templateSheetPromptTitle")),
                  kSectionTitleStyle, [](const OrvaneColors& c) { return c.ink; }));
  instructionsColumn->addWidget(
      outlinedTextBox(theme, fields_->instructions(), kInstructionsHeight));
  bodyColumn->addWidget(instructionsSection_);
  // Takes any surplus height when the viewport is taller than the content; without it the sections
  // would be stretched apart.
  bodyColumn->addStretch(1);
  // The content's layout has to be in place before this call. The call also turns the content's
  // background fill back on, which is why switching it off once more has to come afterwards.
  body_->setWidget(bodyContent_);
  // The scroll area fills its widget with the window colour; the sheet's surface shows through.
  bodyContent_->setAutoFillBackground(false);
  // Only the body has a stretch factor, so it absorbs the height changes while the header and
  // footer keep their size.
  column->addWidget(body_, 1);

  footer_ = new BorderedSection(theme);
  auto* footerRow = new QHBoxLayout(footer_);
  footerRow->setContentsMargins(kSheetPaddingX, kSheetFooterPaddingY, kSheetPaddingX,
                                kSheetFooterPaddingY);
  footerRow->setSpacing(8);
  footerRow->addStretch(1);
  cancel_ = new OrvaneSecondaryButton(theme, l10n.string(QStringLiteral("uiCancel")),
                                      std::move(onCancel));
  cancel_->setObjectName(QStringLiteral("minutes-options-cancel"));
  // Save starts without an action; the `refresh` at the end of the constructor decides whether it
  // gets one.
  save_ = new OrvanePrimaryButton(theme, saveLabel, {});
  save_->setObjectName(QStringLiteral("minutes-options-save"));
  footerRow->addWidget(cancel_);
  footerRow->addWidget(save_);
  column->addWidget(footer_);

  customSection->setObjectName(QStringLiteral("minutes-custom-section"));
  connect(fields_, &MinutesOptionsFields::changed, this, [this] { refresh(); });
  // Nothing has emitted `changed` yet, so this call sets the visible section and the Save action
  // for the starting template.
  refresh();
}

void MeetingMinutesOptionsSheet::refresh() {
  const bool custom = fields_->isCustom();
  // The editor's parent is the bordered section that its layout put it in. Hiding that section
  // also removes the hairline and the padding, which hiding the editor alone would leave behind.
  fields_->customTemplateEditor()->parentWidget()->setVisible(custom);
  instructionsSection_->setVisible(!custom);
  // The handler reads the fields when pressed, not now, so later typing in the instructions is
  // saved without another `refresh`.
  if (fields_->valid())
    save_->setOnPressed([this] { fields_->saveWith(onSave_); });
  else
    save_->setOnPressed({});
  // The two sections differ in height, so the surrounding layout is told that the size hints may
  // have changed.
  updateGeometry();
}

// Measures the body through its content's layout, because the scroll area's own hint does not
// stand for the full content. Hidden sections count for nothing in the layout. With a header of
// 90, a body of 400 and a footer of 64 the result is 554.
int MeetingMinutesOptionsSheet::naturalHeight() const {
  const int width = kWidth;
  const auto heightOf = [width](const QWidget* w) {
    return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
  };
  int body = 0;
  if (QLayout* layout = bodyContent_->layout())
    body =
        layout->hasHeightForWidth() ? layout->heightForWidth(width) : layout->sizeHint().height();
  return heightOf(header_) + body + heightOf(footer_);
}

void MeetingMinutesOptionsSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  theme().paintBox(painter, QRectF(rect()), sheetDecoration(colors()));
}

// A plain widget ignores mouse events, which then travel on to its parent; accepting them stops
// them at the sheet.
void MeetingMinutesOptionsSheet::mousePressEvent(QMouseEvent* event) {
  event->accept();
}

void MeetingMinutesOptionsSheet::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
}

// --- MeetingMinutesInlineOptions ---

MeetingMinutesInlineOptions::MeetingMinutesInlineOptions(const Theme& theme, const AppL10n& l10n,
                                                         Options options, QWidget* parent)
    : ThemedWidget(theme, parent),
      options_(std::move(options)),
      fields_(new MinutesOptionsFields(theme, l10n, options_.start, 0, this)) {
  // The fields are built from `options_.start`, not from the moved-from parameter. This relies on
  // `options_` being declared before `fields_` in the class, since members are initialised in that
  // order.
  setObjectName(QStringLiteral("minutes-inline-options"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(fields_->list());
  column->addWidget(fields_->customTemplateEditor());
  // Instructions that already exist open the section so they are seen at once. The test does not
  // trim, so a text of spaces alone counts as present.
  const bool expanded = !options_.start.instructions.isEmpty();
  collapsible_ = new CollapsibleInstructions(theme, fields_->instructions(), expanded);
  collapsible_->setTexts(l10n.string(QStringLiteral("templateSheetPromptTitle")),
                         l10n.string(QStringLiteral("uiAdded")));
  column->addWidget(collapsible_);
  column->addSpacing(kActionsGap);
  auto* actions = new QHBoxLayout;
  actions->setContentsMargins(0, 0, 0, 0);
  actions->setSpacing(kButtonGap);
  actions->addStretch(1);
  // Without this option `cancel_` stays null, and so does the result of `cancelButton()`.
  if (options_.showsCancel) {
    cancel_ = new OrvaneSecondaryButton(theme, l10n.string(QStringLiteral("uiCancel")),
                                        options_.onCancel);
    cancel_->setObjectName(QStringLiteral("minutes-inline-cancel"));
    actions->addWidget(cancel_);
  }
  save_ = new OrvanePrimaryButton(theme, options_.saveLabel, {});
  save_->setObjectName(QStringLiteral("minutes-inline-save"));
  actions->addWidget(save_);
  column->addLayout(actions);
  connect(fields_, &MinutesOptionsFields::changed, this, [this] { refresh(); });
  refresh();
}

// Record "r7" gives "minutes-r7-true" while open and "minutes-r7-false" while closed, so either a
// new record or a toggle yields a different identity.
QString MeetingMinutesInlineOptions::identityFor(const QString& recordId, bool open) {
  return QStringLiteral("minutes-") + recordId + u'-' +
         (open ? QStringLiteral("true") : QStringLiteral("false"));
}

// Here the editor has no bordered section around it, so it is shown and hidden directly.
void MeetingMinutesInlineOptions::refresh() {
  const bool custom = fields_->isCustom();
  fields_->customTemplateEditor()->setVisible(custom);
  collapsible_->setVisible(!custom);
  // `canSave` is fixed when the form is built, so only the fields' validity can change the outcome
  // between calls. When either is false, Save loses its action.
  if (options_.canSave && fields_->valid())
    save_->setOnPressed([this] { fields_->saveWith(options_.onSave); });
  else
    save_->setOnPressed({});
}

}  // namespace orvane
