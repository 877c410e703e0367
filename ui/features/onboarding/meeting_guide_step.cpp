/*
 * Builds the meeting step once and fills in its texts later. The constructors create three cards
 * joined by chevrons and a box of chips, all with empty labels, from the two tables below.
 * refresh() then looks up each message, picks the shortcut for each card and passes both to
 * GuideCard::apply(), which decides between key caps and the menu-bar symbol. It can run again
 * whenever the inputs change, since it only sets texts and visibility and creates no widgets.
 */
#include "ui/features/onboarding/meeting_guide_step.h"

#include <QBoxLayout>
#include <QPainter>

#include "ui/features/onboarding/guide_key_caps.h"
#include "ui/kit/widgets/symbol_icon.h"
#include "ui/kit/widgets/wrap_layout.h"

namespace orvane {

namespace {

constexpr qreal kTitleSize = 24;
constexpr int kOverviewMaxWidth = 520;
constexpr int kBodyMinHeight = 32;
constexpr int kChipHeight = 30;

// The strings are a symbol name and message keys, not display text. The card uses bodyWithKeys
// when its shortcut has key caps and bodyWithoutKeys when it has none.
struct CardSpec {
  const char* symbol;
  const char* titleKey;
  const char* bodyWithoutKeys;
  const char* bodyWithKeys;
};

// The order matters: refresh() gives the card at index 1 the voice-input shortcut and the other
// two the meeting shortcut. The loops below run to 3, as do the arrays of cards and chips, so
// another entry needs changes there too.
constexpr CardSpec kCards[] = {
    {"record.circle", "uiStart", "uiRecordAMeetingFromTheMenuBar", "uiBeginCapturingTheMeeting"},
    {"pause.circle", "uiPauseOrResume", "uiUseTheFloatingControls", "uiUseOrTheFloatingControls"},
    {"checkmark.circle", "uiFinish", "uiStopFromTheFloatingControls", "uiStopAndStartProcessing"},
};

struct ChipSpec {
  const char* symbol;
  const char* labelKey;
};

constexpr ChipSpec kChips[] = {
    {"person.wave.2", "uiSpeakerLabels"},
    {"sparkles", "uiMeetingMinutes"},
    {"clock.arrow.circlepath", "uiSavedToHistory"},
};

// A capsule tinted with the soft accent: a small symbol before its label.
class RecordChip : public GuideCardBox {
 public:
  // Hands the new label back through the reference, so the step can set its text in refresh()
  // while the chip keeps no pointer of its own.
  RecordChip(const Theme& theme, const QString& symbol, GuideLabel*& label)
      : GuideCardBox(theme, [](const GuideStyle& s) {
          // Half the fixed height of 30 gives a radius of 15, which makes both ends full half
          // circles.
          return BoxStyle{s.accentSoft(), kChipHeight / 2.0, false, Qt::transparent, 0, {}};
        }) {
    setFixedHeight(kChipHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolIcon(theme, symbol, 13, guideColor(theme, &GuideStyle::accent)), 0,
                   Qt::AlignVCenter);
    label = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption), &GuideStyle::foreground);
    row->addWidget(label, 0, Qt::AlignVCenter);
  }
};

}  // namespace

GuideCard::GuideCard(const Theme& theme, const QString& symbol, QWidget* parent)
    : GuideCardBox(theme, {}, parent) {
  setMinimumHeight(kMinHeight);
  auto* column = new QVBoxLayout(this);
  // Narrow side insets, so that a three-key shortcut stands on one line in a third of the sheet.
  column->setContentsMargins(6, 16, 6, 16);
  column->setSpacing(8);
  column->addWidget(new SymbolIcon(theme, symbol, 22, guideColor(theme, &GuideStyle::accent)), 0,
                    Qt::AlignHCenter);
  title_ =
      new GuideLabel(theme, guideTextSpec(GuideTextRole::bodyStrong).withSize(14).withWeight(600),
                     &GuideStyle::foreground, Qt::AlignHCenter);
  body_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption).withSize(12),
                         &GuideStyle::secondaryText, Qt::AlignHCenter);
  // Keeps room for the body even when its text is short or not yet set.
  body_->setMinimumHeight(kBodyMinHeight);
  caps_ = new GuideKeyCaps(theme, {}, true);
  menuBar_ = new SymbolIcon(theme, QStringLiteral("menubar.rectangle"), 18,
                            guideColor(theme, &GuideStyle::accent));
  column->addWidget(title_);
  column->addWidget(body_);
  // The stretch takes up the spare height, so the caps or the symbol sit at the bottom edge, level
  // across the row, however long each body is.
  column->addStretch(1);
  column->addWidget(caps_);
  column->addWidget(menuBar_, 0, Qt::AlignHCenter);
}

void GuideCard::apply(const QString& title, const QString& body, const QStringList& keyCaps) {
  title_->setText(title);
  body_->setText(body);
  // Unchanged labels are left alone, so a refresh for some other reason does not set the caps
  // anew.
  if (caps_->labels() != keyCaps)
    caps_->setLabels(keyCaps);
  // Both widgets stay in the layout and exactly one is shown, so a shortcut that is set or removed
  // later only swaps them.
  caps_->setVisible(!keyCaps.isEmpty());
  menuBar_->setVisible(keyCaps.isEmpty());
}

MeetingGuideStep::MeetingGuideStep(const Theme& theme, QWidget* parent)
    : GuideStepView(theme, parent) {
  setObjectName(QStringLiteral("onboarding-step-meeting"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  title_ =
      new GuideLabel(theme, guideTitleSpec(kTitleSize), &GuideStyle::foreground, Qt::AlignHCenter);
  overview_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption),
                             &GuideStyle::secondaryText, Qt::AlignHCenter);
  overview_->setMaxTextWidth(kOverviewMaxWidth);
  column->addWidget(title_);
  column->addWidget(overview_);
  column->addSpacing(8);

  auto* cards = new QHBoxLayout();
  cards->setSpacing(4);
  for (int i = 0; i < 3; ++i) {
    if (i > 0)
      cards->addWidget(new SymbolIcon(theme, QStringLiteral("chevron.right"), 14,
                                      guideColor(theme, &GuideStyle::tertiaryText)),
                       0, Qt::AlignVCenter);
    cards_[i] = new GuideCard(theme, QString::fromLatin1(kCards[i].symbol));
    // Ignoring the width hints and giving each card the same stretch makes the three equally wide;
    // otherwise a longer title or shortcut would widen its card at the cost of the others.
    cards_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cards->addWidget(cards_[i], 1);
  }
  column->addLayout(cards);
  column->addSpacing(4);

  auto* record = new GuideCardBox(theme);
  auto* recordColumn = new QVBoxLayout(record);
  recordColumn->setContentsMargins(16, 14, 16, 14);
  recordColumn->setSpacing(10);
  recordHeading_ =
      new GuideLabel(theme, guideTextSpec(GuideTextRole::captionStrong), &GuideStyle::foreground);
  recordColumn->addWidget(recordHeading_);
  // Created without a parent; adding it to the box's layout below makes the box its owner.
  auto* chips = new QWidget();
  auto* wrap = new WrapLayout(8, 8, false, chips);
  // Each chip stores its label in chips_[i], in the order of kChips, and refresh() relies on that
  // same order.
  for (int i = 0; i < 3; ++i)
    wrap->addWidget(new RecordChip(theme, QString::fromLatin1(kChips[i].symbol), chips_[i]));
  recordColumn->addWidget(chips);
  optionsHint_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption).withSize(12),
                                &GuideStyle::secondaryText);
  recordColumn->addWidget(optionsHint_);
  column->addWidget(record);
}

void MeetingGuideStep::refresh(const GuideInputs& inputs) {
  const AppL10n& l10n = inputs.l10n;
  title_->setText(l10n.string(QStringLiteral("uiCaptureMeetings")));
  overview_->setText(l10n.string(QStringLiteral("onboardingMeetingOverview")));
  // An empty list means the action has no shortcut; it selects the other body text and, in
  // apply(), the menu-bar symbol.
  const QStringList meeting = inputs.keyCaps(ShortcutIntent::meeting);
  const QStringList voice = inputs.keyCaps(ShortcutIntent::voiceInput);
  for (int i = 0; i < 3; ++i) {
    // The voice-input shortcut pauses and resumes a running meeting.
    const QStringList& caps = i == 1 ? voice : meeting;
    const CardSpec& spec = kCards[i];
    // With keys, the message takes the joined labels as its shortcutLabels argument: the caps
    // "Ctrl" and "M" become "Ctrl + M". Without keys, the message is read with no arguments.
    const QString body = caps.isEmpty()
                             ? l10n.string(QString::fromLatin1(spec.bodyWithoutKeys))
                             : l10n.lookup(QString::fromLatin1(spec.bodyWithKeys),
                                           {{QStringLiteral("shortcutLabels"), caps.join(u" + ")}});
    cards_[i]->apply(l10n.string(QString::fromLatin1(spec.titleKey)), body, caps);
  }
  recordHeading_->setText(l10n.string(QStringLiteral("uiYourMeetingRecord")));
  for (int i = 0; i < 3; ++i)
    chips_[i]->setText(l10n.string(QString::fromLatin1(kChips[i].labelKey)));
  optionsHint_->setText(l10n.string(QStringLiteral("onboardingMeetingOptionsHint")));
}

}  // namespace orvane
