#pragma once

#include <QString>

#include "core/src/history/stats_localization.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

// The statistics texts in the language of one set of localizations, for the record
// statistics of the screens (home, history, account).
class AppStatsLocalization final : public StatsLocalization {
 public:
  explicit AppStatsLocalization(AppL10n l10n) : l10n_(std::move(l10n)) {}

  QString transcribingInBackground() const override;
  QString transcriptionFailed() const override;
  QString meetingTranscriptionIsRunning() const override;

 private:
  AppL10n l10n_;
};

// The flows (account, history, onboarding) ask for the same texts under this name.
using FlowStatsLocalization = AppStatsLocalization;

// The statistics texts of a view's localizations.
FlowStatsLocalization flowStats(const AppL10n& l10n);

// The display text of a key for the flow screens: the two shortcut texts that the message
// table lacks are answered here (Chinese for Chinese localizations, English for any other);
// every other key goes to the message table, which gives the key itself when it has none.
QString flowString(const AppL10n& l10n, const QString& key);

}  // namespace orvane
