#include "platform/src/services/updater/update_result_dialog.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace orvane::platform {

namespace {

const char* const kChoiceProperty = "orvaneUpdateChoice";

void addChoice(QMessageBox& box, const QString& text, QMessageBox::ButtonRole role,
               UpdateChoice choice) {
  QPushButton* button = box.addButton(text, role);
  button->setProperty(kChoiceProperty, static_cast<int>(choice));
}

}  // namespace

std::unique_ptr<QMessageBox> makeUpdateResultBox(const UpdateCheckOutcome& outcome,
                                                 NativeDialogLanguage language, QWidget* parent) {
  const auto text = [language](const char* english, const QString& chinese) {
    return pickText(language, QString::fromUtf8(english), chinese);
  };
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(text("Software Update", QStringLiteral("软件更新")));
  switch (outcome.kind) {
    case UpdateCheckOutcome::Kind::available:
      box->setIcon(QMessageBox::Information);
      box->setText(
          text("A new version of Orvane is available.", QStringLiteral("Orvane 有新版本可用。")));
      box->setInformativeText(text("Orvane %1 can be downloaded from its web page.",
                                   QStringLiteral("可以从网页下载 Orvane %1。"))
                                  .arg(outcome.version));
      addChoice(*box, text("Download", QStringLiteral("下载")), QMessageBox::AcceptRole,
                UpdateChoice::download);
      addChoice(*box, text("Skip this version", QStringLiteral("跳过此版本")),
                QMessageBox::DestructiveRole, UpdateChoice::skip);
      addChoice(*box, text("Later", QStringLiteral("稍后")), QMessageBox::RejectRole,
                UpdateChoice::later);
      break;
    case UpdateCheckOutcome::Kind::upToDate:
      box->setIcon(QMessageBox::Information);
      box->setText(text("Orvane is up to date.", QStringLiteral("Orvane 已是最新版本。")));
      addChoice(*box, text("OK", QStringLiteral("好")), QMessageBox::AcceptRole,
                UpdateChoice::later);
      break;
    case UpdateCheckOutcome::Kind::failed:
      box->setIcon(QMessageBox::Warning);
      box->setText(text("Could not check for updates.", QStringLiteral("无法检查更新。")));
      box->setInformativeText(outcome.error);
      addChoice(*box, text("OK", QStringLiteral("好")), QMessageBox::AcceptRole,
                UpdateChoice::later);
      break;
  }
  return box;
}

UpdateChoice updateChoiceOf(const QMessageBox& box) {
  const QAbstractButton* clicked = box.clickedButton();
  if (clicked == nullptr)
    return UpdateChoice::later;
  const QVariant choice = clicked->property(kChoiceProperty);
  return choice.isValid() ? static_cast<UpdateChoice>(choice.toInt()) : UpdateChoice::later;
}

MessageBoxUpdateDialogs::~MessageBoxUpdateDialogs() {
  delete open_.data();
}

void MessageBoxUpdateDialogs::show(const UpdateCheckOutcome& outcome,
                                   std::function<void(UpdateChoice)> chosen) {
  // One result at a time: a newer one replaces the box still open (which answers "Later").
  if (open_)
    open_->reject();
  QMessageBox* box = makeUpdateResultBox(outcome, language_()).release();
  open_ = box;
  QObject::connect(box, &QMessageBox::finished, box, [box, chosen = std::move(chosen)](int) {
    const UpdateChoice choice = updateChoiceOf(*box);
    box->deleteLater();
    if (chosen)
      chosen(choice);
  });
  // Window-modal at most; the box deletes itself once closed.
  box->open();
}

}  // namespace orvane::platform
