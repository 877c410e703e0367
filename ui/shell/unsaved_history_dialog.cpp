/*
 * Builds the dialog that asks what to do about unsaved history and turns its result into a choice.
 * The buttons close it through QDialog::done with their own codes; the coroutine shows it without
 * blocking, waits on a latch and maps the code it received. Whatever is not one of the two button
 * codes, including the dialog being destroyed, counts as staying.
 */
#include "ui/shell/unsaved_history_dialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "core/src/util/async_latch.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

namespace {

// Shared by the three text blocks, so they wrap at the same width; with side margins of 24 the
// dialog needs 400 + 48 = 448.
constexpr int kTextWidth = 400;

}  // namespace

UnsavedHistoryDialog::UnsavedHistoryDialog(const Theme& theme, const AppL10n& l10n,
                                           const LocalizedMessage& reason, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("unsaved-history-dialog"));
  const QString title = l10n.string(QStringLiteral("historyNotSavedTitle"));
  setWindowTitle(title);
  // Run once now and again on each theme change, since the palette holds a copied colour. The
  // theme is captured by reference and must outlive the dialog.
  const auto paint = [this, &theme] {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.colors().panel);
    setPalette(palette);
    setAutoFillBackground(true);
  };
  paint();
  connect(&theme, &Theme::changed, this, paint);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 20);
  // No automatic spacing: the gaps of 10, 8 and 22 are added one by one below.
  column->setSpacing(0);
  auto* heading = new TextBlockView(
      theme, title, OrvaneTextRole::sheetTitleSmall, [](const OrvaneColors& c) { return c.ink; },
      this);
  heading->setFixedWidth(kTextWidth);
  column->addWidget(heading);
  column->addSpacing(10);
  // The reason is resolved to text here, once; the dialog keeps neither `reason` nor `l10n`.
  auto* why = new TextBlockView(
      theme, reason.resolve(l10n.lookupFunction()), OrvaneTextRole::body,
      [](const OrvaneColors& c) { return c.inkSecondary; }, this);
  why->setObjectName(QStringLiteral("unsaved-history-reason"));
  why->setFixedWidth(kTextWidth);
  column->addWidget(why);
  column->addSpacing(8);
  auto* warning = new TextBlockView(
      theme, l10n.string(QStringLiteral("historyNotSavedQuitWarning")), OrvaneTextRole::body,
      [](const OrvaneColors& c) { return c.inkSecondary; }, this);
  warning->setFixedWidth(kTextWidth);
  column->addWidget(warning);
  column->addSpacing(22);

  auto* buttons = new QHBoxLayout;
  // The stretch takes the spare width and pushes both buttons to the right.
  buttons->addStretch();
  quitAnyway_ = new OrvaneSecondaryButton(
      theme, l10n.string(QStringLiteral("historyNotSavedQuitAnyway")),
      [this] { done(kQuitAnyway); }, false, this);
  quitAnyway_->setObjectName(QStringLiteral("unsaved-history-quit-anyway"));
  retry_ = new OrvanePrimaryButton(
      theme, l10n.string(QStringLiteral("historyNotSavedRetry")), [this] { done(kRetry); }, false,
      this);
  retry_->setObjectName(QStringLiteral("unsaved-history-retry"));
  buttons->addWidget(quitAnyway_);
  buttons->addSpacing(10);
  buttons->addWidget(retry_);
  column->addLayout(buttons);
}

// `l10n` and `reason` are taken by value, so they live in the coroutine's frame; `theme` is a
// reference and must last until the answer is in.
QCoro::Task<UnsavedHistoryChoice> askAboutUnsavedHistory(const Theme& theme, AppL10n l10n,
                                                         LocalizedMessage reason) {
  QPointer<UnsavedHistoryDialog> dialog = new UnsavedHistoryDialog(theme, l10n, reason);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Its own window, in front even while the main window is hidden behind the tray.
  dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
  const AsyncLatch done;
  // Starts as Rejected, so a dialog that goes away without finishing answers stay. It is shared
  // because the handler writes it and the coroutine reads it afterwards.
  auto result = std::make_shared<int>(QDialog::Rejected);
  QObject::connect(dialog, &QDialog::finished, dialog, [done, result](int code) {
    *result = code;
    // Set after the code is stored, since the waiting coroutine reads it next.
    done.set();
  });
  // Releases the wait when the dialog is deleted without emitting finished; otherwise the
  // coroutine would hang.
  QObject::connect(dialog, &QObject::destroyed, [done] { done.set(); });
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  co_await done.wait();
  // Looks at the stored code and not at the dialog, which deletes itself on closing.
  switch (*result) {
    case UnsavedHistoryDialog::kRetry:
      co_return UnsavedHistoryChoice::retry;
    case UnsavedHistoryDialog::kQuitAnyway:
      co_return UnsavedHistoryChoice::quitAnyway;
    default:
      co_return UnsavedHistoryChoice::stay;
  }
}

}  // namespace orvane
