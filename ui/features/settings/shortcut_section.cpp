/*
 * Builds the rows once and then refills them whenever a new model is applied, so the widgets
 * outlive many state changes. The section passes the model rows down by position together with its
 * stored actions. A row redraws its warning lines, swaps between menu and capture prompt, and
 * wraps the actions into callbacks bound to its intent. The widgets decide nothing about bindings:
 * choices leave through the actions, and their effect is seen at the next apply.
 */
#include "ui/features/settings/shortcut_section.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/features/settings/capture_recorder_pill.h"
#include "ui/features/settings/chord_menu_label.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_menu_button.h"
#include "ui/kit/widgets/status_dot.h"

namespace orvane {

namespace {

constexpr qreal kDotSize = 6;
constexpr int kDotGap = 8;
constexpr int kLineGap = 4;
// The rows' column starts after the group's label column and its gap.
constexpr int kRowsInset = 120 + 32;
constexpr int kResetTop = 10;
constexpr int kHintTop = 6;

}  // namespace

// The row starts with an empty title and an empty menu; apply must run before it shows anything
// useful.
ShortcutSettingRow::ShortcutSettingRow(const Theme& theme, QWidget* parent)
    : SettingRow(theme, QString(), new QWidget, QString(), parent) {
  lines_ = new QWidget;
  auto* column = new QVBoxLayout(lines_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kLineGap);
  setDetailWidget(lines_);

  auto* controls = new QHBoxLayout(trailing());
  controls->setContentsMargins(0, 0, 0, 0);
  controls->setSpacing(kDotGap);
  dot_ = new StatusDot(theme, StatusKind::ok, kDotSize);
  face_ = new ChordMenuLabel(theme, {}, {});
  menu_ = new OrvaneMenuButton<int>(theme, {}, face_, {});
  controls->addWidget(dot_, 0, Qt::AlignVCenter);
  controls->addWidget(menu_, 0, Qt::AlignVCenter);
}

// Can be called repeatedly, also in the middle of a capture. The model is copied first because the
// accessors and the section's lookup by intent read the stored copy.
void ShortcutSettingRow::apply(const ShortcutRowModel& model,
                               const ShortcutSectionActions& actions) {
  model_ = model;
  actions_ = actions;
  setObjectName(QStringLiteral("shortcut-row-") + toWireName(model.intent));
  setTitle(model.title);

  // The warning lines, rebuilt: there are at most four.
  qDeleteAll(lines_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  for (const QString& line : model.detailLines)
    lines_->layout()->addWidget(new TextBlockView(theme(), line, OrvaneTextRole::rowDetail,
                                                  [](const OrvaneColors& c) { return c.warning; }));
  lines_->setVisible(!model.detailLines.isEmpty());

  if (model.capturing) {
    // A repeated apply during one capture keeps the existing pill and just updates its prompt.
    // Deleting the pill clears the QPointer, so the next capture creates a fresh one.
    if (!pill_) {
      pill_ = new CaptureRecorderPill(theme(), QString());
      trailing()->layout()->addWidget(pill_);
    }
    pill_->setPrompt(model.capturePrompt);
  } else if (pill_) {
    // Released with the prompt: a later capture starts a full bar.
    delete pill_.data();
  }
  // Without a status the dot keeps its old kind and tooltip, which is harmless to the display
  // because it is hidden.
  dot_->setVisible(!model.capturing && model.dot.has_value());
  if (model.dot) {
    dot_->setKind(*model.dot == HotkeyRegistrationStatus::registered ? StatusKind::ok
                                                                     : StatusKind::warning);
    dot_->setToolTip(model.dotMessage);
    dot_->setAccessibleName(model.dotMessage);
  }
  menu_->setVisible(!model.capturing);
  // The closures below hold their own copies of the menu and intent, so a chosen value is looked
  // up in the same entries that were put on display.
  const ChordMenuModel menu = model.menu;
  const ShortcutIntent intent = model.intent;
  menu_->setEntries(menu.entries);
  ChordMenuActions chosen;
  chosen.beginCapture = [actions, intent] {
    if (actions.beginCapture)
      actions.beginCapture(intent);
  };
  chosen.bindChord = [actions, intent](std::optional<StoredChord> chord) {
    if (actions.bindChord)
      actions.bindChord(intent, std::move(chord));
  };
  // Left empty when there is no reference action, unlike the two wrappers above, which are
  // installed regardless and check at call time.
  if (actions.bindRef)
    chosen.bindRef = [actions, intent](std::optional<QString> ref) {
      actions.bindRef(intent, std::move(ref));
    };
  menu_->setOnSelected(
      [menu, chosen](const int& value) { chooseChordMenuEntry(menu, value, chosen); });
  face_->setKeys(menu.faceKeys, model.menu.accessibilityValue);
  menu_->setSemantics(model.title, menu.accessibilityValue);
}

ShortcutSection::ShortcutSection(const Theme& theme, const QString& label, QWidget* parent)
    : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("settings-shortcuts"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* group = new SettingGroup(theme, label);
  // The row count is fixed here and the rows carry no intent of their own until apply hands them
  // one.
  for (int i = 0; i < 3; ++i) {
    auto* row = new ShortcutSettingRow(theme);
    rows_ << row;
    group->addRow(row);
  }
  column->addWidget(group);

  auto* under = new QVBoxLayout;
  // The left inset is 120 + 32 = 152 pixels, which lines the reset button and hint up with the
  // rows.
  under->setContentsMargins(kRowsInset, kResetTop, 0, 0);
  under->setSpacing(kHintTop);
  OrvaneGhostButton::Options ghost;
  ghost.fontSize = 13;
  ghost.fontWeight = 400;
  reset_ = new OrvaneGhostButton(theme, QString(), {}, ghost);
  reset_->setObjectName(QStringLiteral("shortcut-reset"));
  under->addWidget(reset_, 0, Qt::AlignRight);
  // The callback reads hint_ when the text is built, so the view holds no copy of the hint.
  hintView_ = new TextBlockView(theme, [this](const Theme& t) {
    const QString text = hint_ ? hint_->text : QString();
    const QColor color = hint_ && hint_->warning ? t.colors().warning : t.colors().inkMuted;
    return TextBlock(text, t.font(OrvaneTextRole::rowDetail), color,
                     t.lineHeight(OrvaneTextRole::rowDetail));
  });
  hintView_->setObjectName(QStringLiteral("shortcut-hint"));
  hintView_->setAlignment(Qt::AlignRight);
  under->addWidget(hintView_);
  column->addLayout(under);
}

// Before the first apply the rows still have the default intent, voiceInput, so the answer is
// meaningful only afterwards. Gives null for an intent without a row.
ShortcutSettingRow* ShortcutSection::row(ShortcutIntent intent) const {
  for (ShortcutSettingRow* row : rows_)
    if (row->model().intent == intent)
      return row;
  return nullptr;
}

// The actions are moved into the member first; the rows must then be given actions_, since the
// parameter has been emptied. With fewer model rows than widgets, the surplus widgets keep their
// former content.
void ShortcutSection::apply(const ShortcutSectionModel& model, ShortcutSectionActions actions,
                            const QString& resetLabel) {
  actions_ = std::move(actions);
  for (int i = 0; i < rows_.size() && i < model.rows.size(); ++i)
    rows_[i]->apply(model.rows[i], actions_);
  reset_->setLabel(resetLabel);
  reset_->setOnPressed([this] {
    if (actions_.reset)
      actions_.reset();
  });
  hint_ = model.hint;
  hintView_->setVisible(hint_.has_value());
  // The view cannot notice that hint_ changed, so it is told to measure again and to repaint.
  hintView_->updateGeometry();
  hintView_->update();
}

}  // namespace orvane
