/*
 * Builds the updater's message boxes in the user's language and reports what the user chose. Each
 * button of a result box carries its UpdateChoice as a property, which updateChoiceOf reads back
 * once the box has finished. MessageBoxUpdateDialogs shows the boxes without blocking and keeps
 * track of the latest in open_, so a new box first closes the one still visible. A closed box
 * deletes itself.
 */
#include "platform/src/services/updater/update_result_dialog.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace orvane::platform {

namespace {

const char* const kChoiceProperty = "orvaneUpdateChoice";

// The choice travels on the button as an int, so reading the answer depends neither on the
// translated label nor on the button's role.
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
      // The parentheses make arg() fill in whichever sentence was picked, so all four texts need
      // their %1.
      box->setInformativeText(
          (outcome.skipped ? text("You skipped Orvane %1 earlier. It can be downloaded from its "
                                  "web page.",
                                  QStringLiteral("你之前跳过了 Orvane %1。可以从网页下载它。"))
                           : text("Orvane %1 can be downloaded from its web page.",
                                  QStringLiteral("可以从网页下载 Orvane %1。")))
              .arg(outcome.version));
      addChoice(*box, text("Download", QStringLiteral("下载")), QMessageBox::AcceptRole,
                UpdateChoice::download);
      addChoice(*box, text("Skip this version", QStringLiteral("跳过此版本")),
                QMessageBox::DestructiveRole, UpdateChoice::skip);
      // As the only button with RejectRole this is the one Escape and the window's close button
      // stand for, so dismissing the box skips nothing.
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
      // Every failure other than unreachable gets the second text.
      box->setInformativeText(
          outcome.failure == UpdateCheckOutcome::Failure::unreachable
              ? text("Orvane could not reach the update server. Check your internet connection "
                     "and try again.",
                     QStringLiteral("Orvane 无法连接更新服务器。请检查网络连接后重试。"))
              : text("The update server did not answer as expected. Try again later.",
                     QStringLiteral("更新服务器没有给出预期的回复。请稍后再试。")));
      addChoice(*box, text("OK", QStringLiteral("好")), QMessageBox::AcceptRole,
                UpdateChoice::later);
      break;
  }
  return box;
}

std::unique_ptr<QMessageBox> makeUnopenedDownloadBox(const UnopenedDownload& download,
                                                     NativeDialogLanguage language,
                                                     QWidget* parent) {
  const auto text = [language](const char* english, const QString& chinese) {
    return pickText(language, QString::fromUtf8(english), chinese);
  };
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(text("Software Update", QStringLiteral("软件更新")));
  box->setIcon(QMessageBox::Warning);
  box->setTextFormat(Qt::PlainText);
  // Without a page there is no address to show or copy, so this box has only an OK button.
  if (download.page.isEmpty()) {
    box->setText(text("The download page of Orvane %1 is missing.",
                      QStringLiteral("找不到 Orvane %1 的下载页面。"))
                     .arg(download.version));
    box->setInformativeText(text("Try again later.", QStringLiteral("请稍后再试。")));
    box->addButton(text("OK", QStringLiteral("好")), QMessageBox::AcceptRole);
    return box;
  }
  // What is shown is what is copied: the encoded form, which every browser takes.
  const QString address = download.page.toString(QUrl::FullyEncoded);
  box->setText(text("No web browser could be opened. Set a default browser and try again.",
                    QStringLiteral("无法打开网页浏览器。请设置默认浏览器后重试。")));
  // Both values go into one arg() call: an address holding "%20" is inserted as it is and not
  // searched for place markers.
  box->setInformativeText(text("To download Orvane %1, open this address in a browser:\n%2",
                               QStringLiteral("如需下载 Orvane %1，请在浏览器中打开以下地址：\n%2"))
                              .arg(download.version, address));
  // Must come after setInformativeText, which creates the label that shows the address; a label
  // added later would not become selectable.
  for (QLabel* label : box->findChildren<QLabel*>())
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QPushButton* copy =
      box->addButton(text("Copy Address", QStringLiteral("复制地址")), QMessageBox::ActionRole);
  // The address is captured by value because the click comes long after this function has
  // returned. Like every button of a message box, this one closes the box as well.
  QObject::connect(copy, &QPushButton::clicked, box.get(),
                   [address] { QGuiApplication::clipboard()->setText(address); });
  // OK is the default, so pressing Enter leaves the clipboard alone.
  box->setDefaultButton(box->addButton(text("OK", QStringLiteral("好")), QMessageBox::AcceptRole));
  return box;
}

UpdateChoice updateChoiceOf(const QMessageBox& box) {
  const QAbstractButton* clicked = box.clickedButton();
  // No button was clicked when the box was closed from code, as open() does with reject().
  if (clicked == nullptr)
    return UpdateChoice::later;
  // A button that did not come from addChoice has no such property and counts as "Later", never as
  // a download or a skip.
  const QVariant choice = clicked->property(kChoiceProperty);
  return choice.isValid() ? static_cast<UpdateChoice>(choice.toInt()) : UpdateChoice::later;
}

MessageBoxUpdateDialogs::~MessageBoxUpdateDialogs() {
  // Deleting a visible dialog does not emit finished, so no choice is reported for it. open_ has
  // to read null once a box has deleted itself, or it would be deleted twice.
  delete open_.data();
}

void MessageBoxUpdateDialogs::show(const UpdateCheckOutcome& outcome,
                                   std::function<void(UpdateChoice)> chosen) {
  // No parent is passed and the pointer is released, so from here the box belongs to the
  // deleteLater connection made in open().
  QMessageBox* box = makeUpdateResultBox(outcome, language_()).release();
  // finished comes once for every way of closing, by button, Escape or reject(), so each shown box
  // gives one answer. Its int is ignored, since for custom buttons it does not tell the choice.
  QObject::connect(box, &QMessageBox::finished, box, [box, chosen = std::move(chosen)](int) {
    if (chosen)
      chosen(updateChoiceOf(*box));
  });
  open(box);
}

// Only informs: no answer is reported back, and copying the address is handled inside the box
// itself.
void MessageBoxUpdateDialogs::showUnopened(const UnopenedDownload& download) {
  open(makeUnopenedDownloadBox(download, language_()).release());
}

void MessageBoxUpdateDialogs::open(QMessageBox* box) {
  // One box at a time: a newer one replaces the box still open (a result box answers "Later").
  // A choice may open the next box while its own box is closing: that one is hidden already.
  if (open_ && open_->isVisible())
    open_->reject();
  // reject() emits finished before it returns, so the older box has given its answer by the time
  // open_ moves to the new one.
  open_ = box;
  // deleteLater and not delete, because the box is still emitting the signal and show()'s handler
  // reads its clicked button.
  QObject::connect(box, &QMessageBox::finished, box, [box](int) { box->deleteLater(); });
  // Window-modal at most; the box deletes itself once closed.
  box->open();
}

}  // namespace orvane::platform
