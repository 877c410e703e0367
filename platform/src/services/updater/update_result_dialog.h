#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "platform/src/services/native_dialog_language.h"

class QMessageBox;
class QWidget;

namespace orvane::platform {

// What a check the user asked for found.
struct UpdateCheckOutcome {
  enum class Kind { available, upToDate, failed };
  // Why a check failed, as far as the person can act on it; the details go to the log.
  enum class Failure { unreachable, unusableAnswer };
  Kind kind = Kind::upToDate;
  QString version;                         // the display version, when available
  Failure failure = Failure::unreachable;  // when failed
  bool skipped = false;                    // the available version is one the user skipped

  bool operator==(const UpdateCheckOutcome&) const = default;
};

enum class UpdateChoice { download, skip, later };

// A download page that "Download" could not open.
struct UnopenedDownload {
  QString version;  // the display version
  QUrl page;        // empty when the update names no https page; else no browser opened it

  bool operator==(const UnopenedDownload&) const = default;
};

// Shows the outcome of a check the user asked for; an available version offers a choice,
// reported once the dialog closes.
class UpdateDialogs {
 public:
  virtual ~UpdateDialogs() = default;
  virtual void show(const UpdateCheckOutcome& outcome,
                    std::function<void(UpdateChoice)> chosen) = 0;
  // Says that the download page did not open, with its address to copy when there is one.
  virtual void showUnopened(const UnopenedDownload& download) = 0;
};

// The dialog itself, not yet shown; closing it without a choice counts as "Later".
std::unique_ptr<QMessageBox> makeUpdateResultBox(const UpdateCheckOutcome& outcome,
                                                 NativeDialogLanguage language,
                                                 QWidget* parent = nullptr);
// The choice behind the button that closed the box.
UpdateChoice updateChoiceOf(const QMessageBox& box);

// The box saying the download page did not open: the page's address is selectable, and its
// "Copy Address" button puts it on the clipboard.
std::unique_ptr<QMessageBox> makeUnopenedDownloadBox(const UnopenedDownload& download,
                                                     NativeDialogLanguage language,
                                                     QWidget* parent = nullptr);

// Small message boxes, in the language the preferences name at the time they show.
class MessageBoxUpdateDialogs final : public UpdateDialogs {
 public:
  explicit MessageBoxUpdateDialogs(std::function<NativeDialogLanguage()> language)
      : language_(std::move(language)) {}
  ~MessageBoxUpdateDialogs() override;

  void show(const UpdateCheckOutcome& outcome, std::function<void(UpdateChoice)> chosen) override;
  void showUnopened(const UnopenedDownload& download) override;

 private:
  void open(QMessageBox* box);

  std::function<NativeDialogLanguage()> language_;
  QPointer<QMessageBox> open_;
};

}  // namespace orvane::platform
