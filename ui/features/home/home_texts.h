#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/src/capture/entry_item.h"
#include "core/src/history/dashboard_metrics.h"
#include "core/src/history/history_record.h"
#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/util/instant.h"
#include "core/src/voice/voice_input_polish_level.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/banner_info.h"
#include "ui/kit/widgets/history_card_copy.h"

// The texts of the home page, as pure functions of their inputs.

namespace orvane {

// One statistic of the home page.
struct HomeStat {
  QString label;
  QString value;
  QString unit;

  bool operator==(const HomeStat&) const = default;
};

// What a banner's button does; the page binds them to the coordinator.
struct HomeBannerActions {
  std::function<void()> copyDiagnostics;
  std::function<void()> openPermissionsGuide;
  std::function<void()> retryDeviceRegistration;
};

// The greeting for the hour (0-23), with the trimmed display name when there is one.
QString greetingText(const std::optional<QString>& displayName, int hour, const AppL10n& l10n);

// The sentence under the greeting. The labels are the display names of the dictation and the
// meeting shortcuts, absent when unbound.
QString greetingSubtitle(const AppL10n& l10n, const std::optional<QString>& meetingLabel,
                         VoiceInputPolishLevel polishLevel, const RecorderState& recorder,
                         const std::optional<QString>& dictationLabel);

// The clock: weekday, hour and minute ("Fri 17:07" / "周五 17:07") in the locale.
QString homeClockLabel(Instant time, const QString& localeName);

// Whether any shortcut is bound, read from whichever side owns the shortcut table.
bool hasAnyShortcutBinding(const OrvaneCoordinatorState& state);

// The one banner the page shows, by precedence: a device the service did not register (with
// its reason, while signed in), error, microphone, accessibility, shortcuts off, input
// monitoring; none when nothing applies. `joinedLabels` are the bound shortcuts' labels as one
// text.
std::optional<BannerInfo> homeBanner(
    const HomeBannerActions& actions, const QString& joinedLabels, const AppL10n& l10n,
    HostPlatform host, const OrvaneCoordinatorState& state,
    const std::optional<LocalizedMessage>& deviceRegistrationError = std::nullopt);

// The four statistics in display order: this week, dictated minutes, words, speed.
QList<HomeStat> homeStats(const DashboardMetrics& metrics, const AppL10n& l10n);

// The integer with "," between groups of three digits, whatever the locale.
QString groupedThousands(qint64 value);

// The title of a recent record: a meeting's own title, else the record's text on one line.
QString homeRecordTitle(const HistoryRecord& record, const AppL10n& l10n);
}  // namespace orvane
