/*
 * Shows the permission rows as cards with a footer below. The constructor builds the frame without
 * texts; refresh fills it from the guide inputs and has the cards rebuilt when the computed rows
 * or the language differ from the last ones shown. Clicks leave through the callbacks in actions_
 * and change nothing in the panel itself: a new status arrives with a later refresh.
 */
#include "ui/features/onboarding/permission_setup_panel.h"

#include <QBoxLayout>
#include <QPainter>
#include <cmath>

#include "core/src/shortcuts/binding_table.h"
#include "ui/features/onboarding/guide_button.h"
#include "ui/features/onboarding/guide_glyph_tile.h"
#include "ui/kit/state/key_caps.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/symbol_icon.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {

namespace {

constexpr qreal kTitleSize = 24;
constexpr qreal kDot = 6;
constexpr int kDotGap = 5;
constexpr int kRowGap = 8;
constexpr int kFooterGap = 16;
// Used both to measure and to paint the badge, as are kDot and kDotGap; the two must agree or the
// label is cut short.
const TextSpec kBadgeText = guideTextSpec(GuideTextRole::caption).withSize(11);

// The labels of every bound shortcut, from whichever side owns the table; empty when none is.
QString boundShortcutLabels(const GuideInputs& inputs) {
  // The state pointer is dereferenced unchecked, so the inputs must carry one.
  const OrvaneCoordinatorState& state = *inputs.state;
  const bool native = state.nativeShortcutOwned;
  // The side that owns the shortcuts decides. The local table may not be set yet, hence the isSet
  // test before get.
  const bool any =
      native ? state.nativeShortcutState.hasAnyBinding()
             : (state.shortcutBindings.isSet() && state.shortcutBindings.get().hasAnyBinding());
  // The empty result matters to permissionRows: it words the input monitoring row as not needed.
  if (!any)
    return {};
  // With native ownership a binding can exist while the local table is unset; an empty table then
  // stands in, and the native state goes along as the last argument.
  const BindingTable table =
      state.shortcutBindings.isSet() ? state.shortcutBindings.get() : BindingTable{};
  return joinedShortcutLabels(
      table, inputs.platform, inputs.labeler, inputs.l10n,
      native ? std::optional<NativeShortcutState>(state.nativeShortcutState) : std::nullopt);
}

}  // namespace

PermissionBadgeView::PermissionBadgeView(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent) {
  // A fixed policy holds the badge at its size hint, so a new label needs the updateGeometry call
  // in apply to get its room.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PermissionBadgeView::apply(PermissionBadge badge, const QString& label) {
  if (badge == badge_ && label == label_)
    return;
  badge_ = badge;
  label_ = label;
  // The label is painted, not held by a child widget, so assistive tools get it through the
  // accessible name.
  setAccessibleName(label);
  updateGeometry();
  update();
}

// notSet and optional share the secondary colour; the label alone tells them apart.
QColor PermissionBadgeView::color() const {
  const GuideStyle style = GuideStyle::of(theme());
  switch (badge_) {
    case PermissionBadge::allowed:
      return style.success();
    case PermissionBadge::needsYou:
      return style.warning();
    case PermissionBadge::notSet:
    case PermissionBadge::optional:
      break;
  }
  return style.secondaryText();
}

// Dot, gap and text, rounded up, plus one spare pixel against eliding. A text 40.3 wide gives 6 +
// 5 + 40.3 = 51.3, so 52 + 1 = 53, which leaves the text 42 when painted.
QSize PermissionBadgeView::sizeHint() const {
  const qreal text = textAdvance(theme().font(kBadgeText), label_);
  return QSize(int(std::ceil(kDot + kDotGap + text)) + 1,
               int(std::ceil(theme().lineHeight(kBadgeText))));
}

void PermissionBadgeView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = color();
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(0, (height() - kDot) / 2, kDot, kDot));
  drawElidedLine(painter, QRectF(kDot + kDotGap, 0, width() - kDot - kDotGap, height()), label_,
                 theme().font(kBadgeText), colour, Qt::AlignLeft);
}

PermissionSetupPanel::PermissionSetupPanel(const Theme& theme, PermissionPanelActions actions,
                                           QWidget* parent)
    : GuideStepView(theme, parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("onboarding-step-permissions"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  title_ = new GuideLabel(theme, guideTitleSpec(kTitleSize), &GuideStyle::foreground);
  description_ =
      new GuideLabel(theme, guideTextSpec(GuideTextRole::caption), &GuideStyle::secondaryText);
  column->addWidget(title_);
  column->addWidget(description_);
  column->addSpacing(12);
  // The cards get a container with its own layout, so rebuildRows can empty it without touching
  // the title or the footer.
  rowsBox_ = new QWidget();
  auto* rows = new QVBoxLayout(rowsBox_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(kRowGap);
  column->addWidget(rowsBox_);
  column->addSpacing(kFooterGap);

  auto* footer = new QHBoxLayout();
  footer->setSpacing(6);
  footerIcon_ = new SymbolIcon(theme, QStringLiteral("info.circle"), 13, {});
  footerText_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption).withSize(11),
                               &GuideStyle::secondaryText);
  recheck_ = new GuideButton(
      theme, QString(),
      [this] {
        // Calling an empty std::function throws, so a callback that was not supplied makes the
        // click do nothing.
        if (actions_.recheck)
          actions_.recheck();
      },
      GuideButtonKind::secondary);
  recheck_->setObjectName(QStringLiteral("permission-recheck"));
  footer->addWidget(footerIcon_, 0, Qt::AlignVCenter);
  // The text takes the spare width, which keeps the recheck button at the right edge.
  footer->addWidget(footerText_, 1, Qt::AlignVCenter);
  footer->addWidget(recheck_, 0, Qt::AlignVCenter);
  column->addLayout(footer);
}

void PermissionSetupPanel::refresh(const GuideInputs& inputs) {
  const AppL10n& l10n = inputs.l10n;
  title_->setText(l10n.string(QStringLiteral("uiSetUpOrvaneAccess")));
  description_->setText(l10n.string(QStringLiteral("onboardingPermissionsDescription")));
  const PermissionState& permissions = inputs.state->permissions;
  QList<PermissionRow> rows =
      permissionRows(permissions, inputs.platform, boundShortcutLabels(inputs), l10n);
  // Title and action are compared as keys, which stay equal across languages, so one translated
  // word serves as a language stamp. It starts unset, which forces the first build. Skipping equal
  // rows keeps the existing buttons alive, with their focus, when an unrelated part of the state
  // changes.
  if (rows != rows_ || rowsLanguage_ != l10n.string(QStringLiteral("uiAllow"))) {
    rows_ = std::move(rows);
    rowsLanguage_ = l10n.string(QStringLiteral("uiAllow"));
    rebuildRows(l10n);
  }
  const PermissionFooter footer = permissionFooter(permissions, inputs.platform);
  footerIcon_->setName(footer.symbol);
  // Chosen once for both the icon and the text, so they cannot differ.
  const GuideColor colour = footer.success ? &GuideStyle::success : &GuideStyle::secondaryText;
  footerIcon_->setColor(guideColor(theme(), colour));
  footerText_->setColor(colour);
  footerText_->setText(l10n.string(footer.textKey));
  recheck_->setLabel(l10n.string(QStringLiteral("uiRecheck")));
}

// Reads rows_, which refresh must have replaced beforehand.
void PermissionSetupPanel::rebuildRows(const AppL10n& l10n) {
  // Rows change only with a status, a language or the bound shortcuts: rebuilt whole then.
  QLayout* rows = rowsBox_->layout();
  // takeAt returns null once the layout is empty, which ends the loop. It hands the item over, and
  // a layout item does not own its widget, so both are deleted here.
  while (QLayoutItem* item = rows->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const PermissionRow& row : rows_) {
    auto* card = new GuideCardBox(theme());
    // The symbol makes the object names distinct, as in permission-row-bell, so two rows must not
    // share one.
    card->setObjectName(QStringLiteral("permission-row-") + row.symbol);
    auto* line = new QHBoxLayout(card);
    // The tile's glow margin pads the row above and below; little more is added, so that the
    // four rows and the footer fit the 720 x 540 sheet.
    line->setContentsMargins(8, 3, 14, 3);
    line->setSpacing(6);
    line->addWidget(new GuideGlyphTile(theme(), row.symbol), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* heading = new QHBoxLayout();
    heading->setSpacing(8);
    auto* title = new GuideLabel(theme(), guideTextSpec(GuideTextRole::body).withWeight(600),
                                 &GuideStyle::foreground);
    title->setObjectName(QStringLiteral("permission-title-") + row.symbol);
    title->setText(l10n.string(row.titleKey));
    // Keeps the title from growing past its text, so the badge sits right beside it and the
    // stretch takes the rest.
    title->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* badge = new PermissionBadgeView(theme());
    badge->setObjectName(QStringLiteral("permission-badge-") + row.symbol);
    badge->apply(row.badge(), l10n.string(permissionBadgeLabelKey(row.badge())));
    heading->addWidget(title);
    heading->addWidget(badge, 0, Qt::AlignVCenter);
    heading->addStretch(1);
    auto* description =
        new GuideLabel(theme(), guideTextSpec(GuideTextRole::caption), &GuideStyle::secondaryText);
    description->setObjectName(QStringLiteral("permission-description-") + row.symbol);
    description->setText(row.description);
    texts->addLayout(heading);
    texts->addWidget(description);
    line->addLayout(texts, 1);
    if (row.showsAction()) {
      std::function<void()> action;
      // The kind is copied into the handler, which then does not depend on the row in rows_.
      // Without a request the button runs the notification action.
      if (row.request)
        action = [this, kind = *row.request] {
          if (actions_.request)
            actions_.request(kind);
        };
      else
        action = [this] {
          if (actions_.manageNotifications)
            actions_.manageNotifications();
        };
      auto* button = new GuideButton(theme(), l10n.string(row.actionLabelKey), std::move(action),
                                     GuideButtonKind::secondary);
      button->setObjectName(QStringLiteral("permission-action-") + row.symbol);
      line->addWidget(button, 0, Qt::AlignVCenter);
    }
    rows->addWidget(card);
  }
}

}  // namespace orvane
