/*
 * Shows the user's vocabulary terms as a sheet where they can be added, removed one by one or
 * cleared. The page never edits its own list: those actions go to the coordinator as detached
 * tasks, and the result comes back as a state change that calls refresh(). refresh() copies the
 * terms first, then updates the texts, the rows and the input controls, which all read that copy.
 * Typing runs refreshControls() alone. Rows are fixed once built, so they are replaced when a key
 * made from their content changes.
 */
#include "ui/features/vocabulary/vocabulary_page.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include "core/src/ports/speech_recognizer.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/dictation_prefs_model.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/widgets/editable_text_field.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_icon_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/symbol_icon.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

namespace rules = vocabulary_rules;

namespace {

constexpr int kTitleGap = 8;
constexpr int kSectionGap = 20;
constexpr int kFooterGap = 16;
constexpr int kFooterItemGap = 12;
constexpr int kNoteGap = 4;
constexpr int kBadgeIconGap = 6;
constexpr qreal kBadgeIconSize = 12;
constexpr int kWarningIconGap = 4;
constexpr qreal kWarningIconSize = 11;
constexpr qreal kWarningTextSize = 12;
constexpr int kFieldPadding = 16;
const TextSpec kDescriptionStyle{FontFamily::system, 14, 400, 1.6, 0, false};

Logger vocabularyLog() {
  return Logger(QStringLiteral("orvane.app.vocabulary"));
}

QString key(const char* name) {
  return QString::fromLatin1(name);
}

// Turns a pointer to a colour member into a function that reads it from the colours it is given.
// The choice is stored, not the colour itself, so a view can ask again after a theme change.
ColorRole roleOf(QColor OrvaneColors::*member) {
  return [member](const OrvaneColors& c) { return c.*member; };
}

// A view of one line of text, elided at the end.
TextBlockView* oneLineText(const Theme& theme, std::function<QString()> text, TextSpec spec,
                           ColorRole color) {
  // The text is a function that runs whenever the block is built, so the view follows a string its
  // owner keeps. The view can't notice that the string changed: the owner has to call
  // updateGeometry() and update(). A text function that captures its owner also needs the view to
  // be a descendant of it, as the badge and the page arrange.
  return new TextBlockView(theme, [text = std::move(text), spec, color](const Theme& t) {
    return oneLineBlock(t, text(), spec, color(t.colors()));
  });
}

}  // namespace

HotwordActivationBadge::HotwordActivationBadge(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("hotword-activation-badge"));
  icon_ = new SymbolIcon(theme, QString(), kBadgeIconSize, roleOf(&OrvaneColors::inkMuted),
                         SymbolWeight::semibold);
  // Label and colour are read from label_ and state_ at build time, so setState() stores both
  // before it touches the view.
  text_ = oneLineText(
      theme, [this] { return label_; }, textSpec(OrvaneTextRole::captionStrong),
      [this](const OrvaneColors& c) {
        return state_ == rules::HotwordActivationState::active ? c.success : c.inkMuted;
      });
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kBadgeIconGap);
  row->addWidget(icon_, 0, Qt::AlignVCenter);
  row->addWidget(text_, 0, Qt::AlignVCenter);
}

void HotwordActivationBadge::setState(rules::HotwordActivationState state, const AppL10n& l10n) {
  state_ = state;
  const bool active = state == rules::HotwordActivationState::active;
  label_ = l10n.string(active ? key("uiHotwordsActive") : key("uiNotActiveYet"));
  const QString hint = l10n.string(active ? key("vocabularySupportedModesHint")
                                          : key("uiAddAVocabularyTermToTurnHotwordsOn"));
  icon_->setName(active ? QStringLiteral("checkmark.circle.fill")
                        : QStringLiteral("circle.dashed"));
  icon_->setColor(roleOf(active ? &OrvaneColors::success : &OrvaneColors::inkMuted));
  setToolTip(hint);
  // Icon and colour tell a screen reader nothing, so the label and the hint are repeated as
  // accessible name and description.
  setAccessibleName(label_);
  setAccessibleDescription(hint);
  // The label's width differs between the states and languages, so the layout must measure it
  // again; update() alone would repaint it in the old space.
  text_->updateGeometry();
  text_->update();
}

// Position, term text, warning and wording are fixed here and the row has no way to change them. A
// change in one of them needs a new row, which rebuildRows() takes care of.
TermRow::TermRow(const Theme& theme, const VocabularyTerm& term, const AppL10n& l10n,
                 std::function<void()> onRemove, int position, bool rareCharacters, QWidget* parent)
    : ThemedWidget(theme, parent), id_(term.id) {
  setObjectName(QStringLiteral("vocabulary-term-row"));
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  // The one pixel at the top is kept free for the line drawn in paintEvent().
  row->setContentsMargins(0, 1, 0, 0);
  row->setSpacing(0);
  auto* number = new TextBlockView(theme, QString::number(position), OrvaneTextRole::metaMonoSmall,
                                   roleOf(&OrvaneColors::inkMuted));
  number->setFixedWidth(kNumberWidth);
  row->addWidget(number, 0, Qt::AlignVCenter);
  const QString text = term.term;
  auto* title = oneLineText(
      theme, [text] { return text; }, textSpec(OrvaneTextRole::rowTitle),
      roleOf(&OrvaneColors::ink));
  title->setObjectName(QStringLiteral("vocabulary-term-text"));
  title->setAccessibleName(text);
  // With its width hint ignored, a long term is elided in the space left over and can't push the
  // warning or the remove button out of the row.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(title, 1, Qt::AlignVCenter);
  if (rareCharacters) {
    // Created only for terms that need it. showsRareWarning() goes by this pointer, so it must
    // stay null for the others.
    warning_ = new QWidget;
    warning_->setObjectName(QStringLiteral("vocabulary-rare-warning"));
    warning_->setMaximumWidth(kWarningMaxWidth);
    warning_->setToolTip(l10n.string(key("uiDigitsAndRareCharactersArenTInTheLocalSpeech")));
    auto* warningRow = new QHBoxLayout(warning_);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(kWarningIconGap);
    warningRow->addWidget(new SymbolIcon(theme, QStringLiteral("exclamationmark.triangle"),
                                         kWarningIconSize, roleOf(&OrvaneColors::warning)),
                          0, Qt::AlignVCenter);
    const QString warningText = l10n.string(key("uiRareCharactersMayAffectAccuracy"));
    auto* label = oneLineText(
        theme, [warningText] { return warningText; },
        textSpec(OrvaneTextRole::caption).withSize(kWarningTextSize),
        roleOf(&OrvaneColors::warning));
    warningRow->addWidget(label, 1, Qt::AlignVCenter);
    row->addWidget(warning_, 0, Qt::AlignVCenter);
  }
  row->addSpacing(kTrashGap);
  remove_ = new OrvaneIconButton(theme, QStringLiteral("trash"), std::move(onRemove),
                                 l10n.string(key("uiDelete")), true);
  remove_->setObjectName(QStringLiteral("vocabulary-remove"));
  remove_->setToolTip(l10n.string(key("uiDelete")));
  row->addWidget(remove_, 0, Qt::AlignVCenter);
}

bool TermRow::showsRareWarning() const {
  return warning_ != nullptr;
}

QSize TermRow::sizeHint() const {
  return QSize(ThemedWidget::sizeHint().width(), kHeight);
}

void TermRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRectF(0, 0, width(), 1), colors().hairline);
}

TermField::TermField(const Theme& theme, QWidget* parent) : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("vocabulary-term-field"));
  setFixedHeight(kHeight);
  edit_ = new EditableTextField(theme, QString(), this);
  edit_->setMaxLength(rules::kMaxTermLength);
  // Focus events go to the inner edit and not to this box, which draws the outline; the filter is
  // how the box learns of them.
  edit_->installEventFilter(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kFieldPadding, 0, kFieldPadding, 0);
  row->addWidget(edit_);
  setCursor(Qt::IBeamCursor);
}

bool TermField::eventFilter(QObject* watched, QEvent* event) {
  // The outline follows the field's focus.
  if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    update();
  // The event is passed on, so the edit still handles its own focus change.
  return ThemedWidget::eventFilter(watched, event);
}

void TermField::mousePressEvent(QMouseEvent*) {
  // A press on the padding around the edit lands here and is turned into focus, so the whole
  // rounded box acts as the field.
  edit_->setFocus(Qt::MouseFocusReason);
}

void TermField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const OrvaneColors& c = colors();
  // A pen one unit wide is centred on the path, so the path is drawn in by half. For a width of
  // 200 it runs from 0.5 to 199.5 and the stroke covers 0 to 200 without being cut off. The radius
  // of half the height makes the ends round.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(box, box.height() / 2, box.height() / 2);
  painter.fillPath(path, c.sunken);
  painter.setPen(QPen(edit_->hasFocus() ? c.accent : c.line, 1));
  painter.drawPath(path);
}

VocabularyPage::VocabularyPage(const Theme& theme, AppContext& context, QWidget* parent)
    : ThemedWidget(theme, parent),
      context_(context),
      prefs_(new DictationPrefsModel(context.settings(), this)) {
  setObjectName(QStringLiteral("vocabulary-page"));
  CoordinatorApi* coordinator = &context_.coordinator();

  title_ =
      new TextBlockView(theme, QString(), OrvaneTextRole::sheetTitle, roleOf(&OrvaneColors::ink));
  description_ = new TextBlockView(theme);

  field_ = new TermField(theme);
  // Has no action yet: refreshControls() grants or withdraws it with every change of the draft or
  // the terms.
  add_ = new OrvanePrimaryButton(theme, QString(), {});
  add_->setObjectName(QStringLiteral("vocabulary-add"));
  auto* inputRow = new QHBoxLayout;
  inputRow->setSpacing(kAddGap);
  inputRow->addWidget(field_, 1);
  inputRow->addWidget(add_, 0, Qt::AlignVCenter);
  // A keystroke affects only the hint and the Add button, so the rows and the other texts are left
  // alone.
  connect(field_->edit(), &QLineEdit::textChanged, this,
          [this] { refreshControls(context_.l10n()); });
  connect(field_->edit(), &QLineEdit::returnPressed, this, [this] { addDraft(); });

  empty_ = new TextBlockView(theme);
  empty_->setObjectName(QStringLiteral("vocabulary-empty"));
  // The list scrolls when the window leaves the sheet less room than all its rows need.
  listHolder_ = new QWidget;
  listHolder_->setObjectName(QStringLiteral("vocabulary-list"));
  list_ = new QVBoxLayout(listHolder_);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(0);
  // This stretch stays the last item and keeps a short list at the top. rebuildRows() counts on it
  // when it works out where to insert.
  list_->addStretch(1);
  listScroll_ = new QScrollArea;
  listScroll_->setObjectName(QStringLiteral("vocabulary-list-scroll"));
  listScroll_->setFrameShape(QFrame::NoFrame);
  listScroll_->setWidgetResizable(true);
  listScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  listScroll_->setAutoFillBackground(false);
  listScroll_->viewport()->setAutoFillBackground(false);
  listScroll_->setWidget(listHolder_);
  // After setWidget, which turns the fill on.
  listHolder_->setAutoFillBackground(false);

  footer_ = new QWidget;
  footer_->setObjectName(QStringLiteral("vocabulary-footer"));
  badge_ = new HotwordActivationBadge(theme);
  counter_ = oneLineText(
      theme, [this] { return counterText_; }, textSpec(OrvaneTextRole::metaMono),
      roleOf(&OrvaneColors::inkMuted));
  counter_->setObjectName(QStringLiteral("vocabulary-counter"));
  note_ = oneLineText(
      theme, [this] { return noteText_; }, textSpec(OrvaneTextRole::rowDetail),
      roleOf(&OrvaneColors::inkMuted));
  note_->setObjectName(QStringLiteral("vocabulary-note"));
  // As with a term's title, the ignored width hint lets a long note elide instead of widening the
  // sheet.
  note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  clear_ = new OrvaneGhostButton(theme, QString(), {}, {});
  clear_->setObjectName(QStringLiteral("vocabulary-clear-all"));
  // Closing is a request to the coordinator; the page does not hide itself.
  finish_ = new OrvaneSecondaryButton(
      theme, QString(), [coordinator] { coordinator->setShowVocabularyManager(false); });
  finish_->setObjectName(QStringLiteral("vocabulary-finish"));
  auto* footerRow = new QHBoxLayout(footer_);
  footerRow->setContentsMargins(0, kFooterGap, 0, 0);
  footerRow->setSpacing(kFooterItemGap);
  // The note goes under the badge and counter: beside them it would not fit the sheet's
  // width in English.
  auto* status = new QVBoxLayout;
  status->setSpacing(kNoteGap);
  auto* badgeRow = new QHBoxLayout;
  badgeRow->setSpacing(kFooterItemGap);
  badgeRow->addWidget(badge_, 0, Qt::AlignVCenter);
  badgeRow->addWidget(counter_, 0, Qt::AlignVCenter);
  badgeRow->addStretch(1);
  status->addLayout(badgeRow);
  status->addWidget(note_);
  footerRow->addLayout(status, 1);
  footerRow->addWidget(clear_, 0, Qt::AlignVCenter);
  footerRow->addWidget(finish_, 0, Qt::AlignVCenter);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(0);
  column->addWidget(title_);
  column->addSpacing(kTitleGap);
  column->addWidget(description_);
  column->addSpacing(kSectionGap);
  column->addLayout(inputRow);
  column->addSpacing(kSectionGap);
  column->addWidget(empty_);
  column->addWidget(listScroll_, 1);
  column->addSpacing(kSectionGap);
  column->addWidget(footer_);

  connect(&context.coordinatorState(), &CoordinatorStateModel::stateChanged, this,
          [this] { refresh(); });
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] { refresh(); });
  // The provider decides whether terms can be tested for rare characters, so switching it can add
  // or remove the warnings in the rows.
  connect(prefs_, &DictationPrefsModel::asrProviderChanged, this, [this] { refresh(); });
  refresh();
}

VocabularyPage::~VocabularyPage() = default;

void VocabularyPage::refresh() {
  // Must come first: the three steps below work on terms_ and would otherwise show the previous
  // list.
  terms_ = context_.coordinatorState().state()->vocabulary.get();
  const AppL10n l10n = context_.l10n();
  refreshTexts(l10n);
  rebuildRows(l10n);
  refreshControls(l10n);
  // The sheet is as tall as the rows and notes need.
  updateGeometry();
}

void VocabularyPage::refreshTexts(const AppL10n& l10n) {
  title_->setStyledText(l10n.string(key("hotwordSheetTitle")), textSpec(OrvaneTextRole::sheetTitle),
                        roleOf(&OrvaneColors::ink));
  description_->setAccessibleName(l10n.string(key("hotwordSheetDescription")));
  description_->setStyledText(l10n.string(key("hotwordSheetDescription")), kDescriptionStyle,
                              roleOf(&OrvaneColors::inkTertiary));
  empty_->setStyledText(l10n.string(key("hotwordEmpty")), textSpec(OrvaneTextRole::rowDetail),
                        roleOf(&OrvaneColors::inkMuted));
  add_->setLabel(l10n.string(key("uiAdd")));
  clear_->setLabel(l10n.string(key("uiClearAll")));
  finish_->setLabel(l10n.string(key("uiDone")));

  const qsizetype active = rules::activeKeytermCount(terms_);
  badge_->setState(rules::activationStateFor(active), l10n);
  counterText_ =
      QString::number(terms_.size()) + QStringLiteral(" / ") + QString::number(rules::kFullAt);
  // With 12 terms of which 10 are active, the counter begins with 12 and the note names 10. When
  // the two numbers are equal the note is empty and hidden, so it takes no room under the badge.
  noteText_ = active < terms_.size() ? l10n.lookup(key("uiOnlyTheDMostRecentlyAddedAreUsed"),
                                                   {{key("termLimit"), qint64(active)}})
                                     : QString();
  note_->setVisible(!noteText_.isEmpty());
  // Both views read their strings through a function, so they have to be told to measure and paint
  // again.
  for (TextBlockView* view : {counter_, note_}) {
    view->updateGeometry();
    view->update();
  }
  CoordinatorApi* coordinator = &context_.coordinator();
  // Stays empty while there are no terms, which leaves the button nothing to run.
  std::function<void()> clearAll;
  if (!terms_.isEmpty())
    clearAll = [coordinator] {
      detach(coordinator->clearVocabulary(), vocabularyLog(),
             QStringLiteral("clearing the vocabulary failed"));
    };
  clear_->setOnPressed(clearAll);
}

void VocabularyPage::refreshControls(const AppL10n& l10n) {
  // The draft comes from the same draftOf() that addDraft() uses, so the button is judged by the
  // text that would be sent.
  const QString draft = rules::draftOf(field_->edit()->text());
  const QString hint = rules::isFull(terms_) ? l10n.lookup(key("hotwordInputFull"),
                                                           {{key("limit"), qint64(rules::kFullAt)}})
                                             : l10n.string(key("hotwordInputPlaceholder"));
  field_->edit()->setHint(hint);
  // The field is named by what it asks for.
  field_->edit()->setAccessibleName(hint);
  std::function<void()> add;
  if (rules::canAdd(terms_, draft))
    add = [this] { addDraft(); };
  add_->setOnPressed(add);
}

// Returns an empty function when there is no recognizer or the server does the recognition.
// Callers must check for that before calling it. The result holds a plain pointer to the
// recognizer, so it is meant for use at once and not for keeping.
std::function<bool(const QString&)> VocabularyPage::encodabilityTest() const {
  // Only the on-device engine boosts hot words by its own sub-word vocabulary.
  SpeechRecognizer* recognizer = context_.speechRecognizer();
  if (recognizer == nullptr || prefs_->asrProvider() == VoiceInputASRProvider::server)
    return {};
  return [recognizer](const QString& text) { return recognizer->isHotwordEncodable(text); };
}

void VocabularyPage::rebuildRows(const AppL10n& l10n) {
  const auto test = encodabilityTest();
  // The key gathers what the rows are built from: the Delete label, which brings in the language,
  // whether a test exists, and the id and text of the terms in order. Label "Delete", a test and
  // one term a1 "Qt" give "Delete1", a line break, "a1", a tab and "Qt". State changes that leave
  // the key as it was return early, and the rows keep their widgets.
  QString rowsKey = l10n.string(key("uiDelete")) + (test ? u'1' : u'0');
  for (const VocabularyTerm& term : terms_)
    rowsKey += u'\n' + term.id + u'\t' + term.term;
  // Set before the early return, so it is right even on the first call or when the rows stay.
  empty_->setVisible(terms_.isEmpty());
  listScroll_->setVisible(!terms_.isEmpty());
  if (rowsKey == rowsKey_)
    return;
  rowsKey_ = rowsKey;
  // A row may be the sender of what led here: it goes once its handler has returned.
  for (TermRow* row : rows_) {
    list_->removeWidget(row);
    row->hide();
    row->deleteLater();
  }
  rows_.clear();
  CoordinatorApi* coordinator = &context_.coordinator();
  int position = 0;
  for (const VocabularyTerm& term : terms_) {
    // The handler holds a copy of the id and the coordinator, so it does not depend on the row or
    // on terms_, both of which may be replaced while the removal runs.
    const QString id = term.id;
    auto* row = new TermRow(
        theme(), term, l10n,
        [coordinator, id] {
          detach(coordinator->removeVocabulary(id), vocabularyLog(),
                 QStringLiteral("removing a vocabulary term failed"));
        },
        ++position, test && rules::termHasRareCharacters(term.term, test));
    // The index just before the closing stretch. With no rows the layout counts 1 item and the row
    // goes to 0; with two rows it counts 3 and the row goes to 2, after them.
    list_->insertWidget(list_->count() - 1, row);
    rows_.append(row);
  }
}

void VocabularyPage::addDraft() {
  const QString draft = rules::draftOf(field_->edit()->text());
  if (draft.isEmpty())
    return;
  // The coordinator trims again and ignores an exact duplicate; the list comes back as state.
  detach(context_.coordinator().addVocabulary(draft), vocabularyLog(),
         QStringLiteral("adding a vocabulary term failed"));
  // Cleared without waiting for the result, so the next term can be typed at once. Clearing also
  // fires textChanged, which brings the Add button up to date for the empty field.
  field_->edit()->clear();
}

QSize VocabularyPage::sizeHint() const {
  // The sheet is kWidth wide and as tall as its content at that width.
  QLayout* column = layout();
  // The description wraps, so the height depends on the width and is asked for at the width the
  // sheet will have.
  int height =
      column->hasHeightForWidth() ? column->heightForWidth(kWidth) : column->sizeHint().height();
  // All the rows, not the scroll area's own guess.
  if (listScroll_->isVisibleTo(this))
    height += listHolder_->sizeHint().height() - listScroll_->sizeHint().height();
  return QSize(kWidth, height);
}

void VocabularyPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The line sits at the footer's top edge, within the kFooterGap margin. The footer is a direct
  // child, so its y() is already in the page's coordinates.
  painter.fillRect(QRectF(kPadding, footer_->y(), width() - 2 * kPadding, 1), colors().hairline);
}

}  // namespace orvane
