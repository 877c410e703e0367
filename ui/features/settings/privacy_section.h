#pragma once

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

#include "core/src/auth/session_state.h"
#include "ui/features/settings/latest_write_guard.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/page_parts.h"

namespace orvane {

class ConsentSwitch;
class CoordinatorApi;
class OrvaneSecondaryButton;
class OrvaneTag;
class SettingsDialog;

// Changes a consent of the account; absent without a session manager.
using ConsentWrite = std::function<QCoro::Task<void>(bool granted)>;

// The consents as the settings views show them: from the session snapshot when there is one,
// else signed in as the coordinator says, collection on at policy "1" and diagnostics off.
struct ConsentView {
  bool signedIn = false;
  bool contentCollection = true;
  QString policyVersion = QStringLiteral("1");
  bool diagnostics = false;

  bool operator==(const ConsentView&) const = default;
};
ConsentView consentView(const std::optional<SessionState>& snapshot, bool coordinatorSignedIn);

// A row's detail with the failure line under it while a write failed.
class FailureDetail : public QWidget {
  Q_OBJECT

 public:
  FailureDetail(const Theme& theme, QWidget* parent = nullptr);
  void setTexts(const QString& detail, const QString& failure, bool failed);
  bool failureShown() const;

 private:
  TextBlockView* detail_;
  TextBlockView* failure_;
  QString detailText_;
  QString failureText_;
};

// One consent switch with its write state: the latest write's outcome alone changes the view.
class ConsentWriter : public QObject {
  Q_OBJECT

 public:
  ConsentWriter(ConsentWrite write, std::function<void()> onSuccess, QObject* parent);

  // Sends the change; without a session manager nothing happens.
  void change(bool granted);
  bool failed() const { return failed_; }

 signals:
  void outcome();

 private:
  QCoro::Task<void> write(bool granted);

  ConsentWrite write_;
  std::function<void()> onSuccess_;
  LatestWriteGuard guard_;
  bool failed_ = false;
};

// The personalised-polishing rows of the personalisation group: the consent with its policy tag,
// and the row that opens the explanation sheet.
class PersonalizationRows : public QObject {
  Q_OBJECT

 public:
  PersonalizationRows(const Theme& theme, CoordinatorApi& coordinator, ConsentWrite write,
                      QObject* parent = nullptr);

  void apply(const ConsentView& view, const AppL10n& l10n);
  // Opens the explanation sheet over the window of the rows.
  SettingsDialog* openExplanation();

  SettingRow* consentRow() const { return consentRow_; }
  SettingRow* explanationRow() const { return explanationRow_; }
  ConsentSwitch* consentSwitch() const { return switch_; }
  OrvaneTag* policyTag() const { return tag_; }
  FailureDetail* detail() const { return detail_; }
  OrvaneSecondaryButton* viewButton() const { return view_; }

 private:
  const Theme& theme_;
  SettingRow* consentRow_;
  SettingRow* explanationRow_;
  FailureDetail* detail_;
  OrvaneTag* tag_;
  ConsentSwitch* switch_;
  OrvaneSecondaryButton* view_;
  ConsentWriter* writer_;
  std::optional<AppL10n> l10n_;
  ConsentView state_;
};

// The data group: the diagnostics consent, copying and exporting diagnostics, and clearing the
// history after a confirmation.
class DataGroup : public ThemedWidget {
  Q_OBJECT

 public:
  DataGroup(const Theme& theme, CoordinatorApi& coordinator, ConsentWrite write,
            QWidget* parent = nullptr);

  void apply(const ConsentView& view, const AppL10n& l10n);
  // Opens the confirmation with the number of records at this moment.
  SettingsDialog* openClearConfirmation();

  SettingRow* diagnosticsRow() const { return rows_[0]; }
  SettingRow* exportRow() const { return rows_[1]; }
  SettingRow* clearRow() const { return rows_[2]; }
  ConsentSwitch* consentSwitch() const { return switch_; }
  FailureDetail* detail() const { return detail_; }
  OrvaneSecondaryButton* copyButton() const { return copy_; }
  OrvaneSecondaryButton* exportButton() const { return export_; }
  OrvaneSecondaryButton* clearButton() const { return clear_; }

 private:
  CoordinatorApi& coordinator_;
  SettingGroup* group_;
  QList<SettingRow*> rows_;
  FailureDetail* detail_;
  ConsentSwitch* switch_;
  OrvaneSecondaryButton* copy_;
  OrvaneSecondaryButton* export_;
  OrvaneSecondaryButton* clear_;
  ConsentWriter* writer_;
  std::optional<AppL10n> l10n_;
  ConsentView view_;
};

}  // namespace orvane
