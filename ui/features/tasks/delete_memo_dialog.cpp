/*
 * Builds the confirmation shown before a memo is deleted and colours its background from the
 * theme. The dialog deletes nothing itself: its buttons just end it with an accepted or rejected
 * result, and the caller acts on that. The styling function is separate so that other dialogs can
 * use it too.
 */
#include "ui/features/tasks/delete_memo_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

namespace {

// Width of the text, not of the dialog: with the 24 pixel side margins the dialog is at least 24 +
// 380 + 24 = 428 wide.
constexpr int kDialogWidth = 380;

}  // namespace

// Theme and dialog are captured by reference. This holds because the theme is the sender and the
// dialog is the connection's context, so the connection ends when either is destroyed.
void styleMemoDialog(QDialog& dialog, const Theme& theme) {
  const auto apply = [&dialog, &theme] {
    // Starts from the current palette so that the other colour roles keep their values.
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, theme.colors().panel);
    dialog.setPalette(palette);
    dialog.setAutoFillBackground(true);
  };
  // The signal reports later changes only, so the first colouring has to be done by hand.
  apply();
  QObject::connect(&theme, &Theme::changed, &dialog, apply);
}

DeleteMemoDialog::DeleteMemoDialog(const Theme& theme, const AppL10n& l10n, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("memo-delete-dialog"));
  setWindowTitle(l10n.string(QStringLiteral("captureDeleteThisRecord")));
  styleMemoDialog(*this, theme);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 20);
  column->setSpacing(0);
  auto* title = new TextBlockView(
      theme, l10n.string(QStringLiteral("captureDeleteThisRecord")),
      OrvaneTextRole::sheetTitleSmall, [](const OrvaneColors& c) { return c.ink; }, this);
  title->setFixedWidth(kDialogWidth);
  column->addWidget(title);
  column->addSpacing(10);
  auto* text = new TextBlockView(
      theme, l10n.string(QStringLiteral("memoDeleteExplanation")), OrvaneTextRole::body,
      [](const OrvaneColors& c) { return c.inkSecondary; }, this);
  text->setFixedWidth(kDialogWidth);
  column->addWidget(text);
  column->addSpacing(22);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = new OrvaneSecondaryButton(
      theme, l10n.string(QStringLiteral("captureCancel")), [this] { reject(); }, false, this);
  cancel_->setObjectName(QStringLiteral("memo-delete-cancel"));
  delete_ = new OrvanePrimaryButton(
      theme, l10n.string(QStringLiteral("captureDelete")), [this] { accept(); }, false, this);
  delete_->setObjectName(QStringLiteral("memo-delete-confirm"));
  // Replaces the button's fill with the danger colour, read through a callback that takes the
  // colours.
  delete_->setFill([](const OrvaneColors& c) { return c.danger; });
  buttons->addWidget(cancel_);
  buttons->addSpacing(10);
  buttons->addWidget(delete_);
  column->addLayout(buttons);
}

}  // namespace orvane
