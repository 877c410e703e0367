#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/src/services/native_dialog_language.h"

class QMessageBox;
class QWidget;

namespace orvane::platform {

// What a check the user asked for found.
struct UpdateCheckOutcome {
  enum class Kind { available, upToDate, failed };
  Kind kind = Kind::upToDate;
  QString version;  // the display version, when available
  QString error;    // the reason, when failed

  bool operator==(const UpdateCheckOutcome&) const = default;
};

enum class UpdateChoice { download, skip, later };

// Shows the outcome of a check the user asked for; an available version offers a choice,
// reported once the dialog closes.
class UpdateDialogs {
 public:
  virtual ~UpdateDialogs() = default;
  virtual void show(const UpdateCheckOutcome& outcome,
                    std::function<void(UpdateChoice)> chosen) = 0;
};

// The dialog itself, not yet shown; closing it without a choice counts as "Later".
std::unique_ptr<QMessageBox> makeUpdateResultBox(const UpdateCheckOutcome& outcome,
                                                 NativeDialogLanguage language,
                                                 QWidget* parent = nullptr);
// The choice behind the button that closed the box.
UpdateChoice updateChoiceOf(const QMessageBox& box);

// Small message boxes, in the language the preferences name at the time they show.
class MessageBoxUpdateDialogs final : public UpdateDialogs {
 public:
  explicit MessageBoxUpdateDialogs(std::function<NativeDialogLanguage()> language)
      : language_(std::move(language)) {}
  ~MessageBoxUpdateDialogs() override;

  void show(const UpdateCheckOutcome& outcome, std::function<void(UpdateChoice)> chosen) override;

 private:
  std::function<NativeDialogLanguage()> language_;
  QPointer<QMessageBox> open_;
};

}  // namespace orvane::platform
