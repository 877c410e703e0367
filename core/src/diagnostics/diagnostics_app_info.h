#pragma once

#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/diagnostics/build_info.h"
#include "core/src/util/instant.h"

namespace orvane {

// The content of "app-info.json" in a diagnostics bundle; the texts come from the
// coordinator's report data and are written as given, except that phone numbers in the
// account state are masked.
struct DiagnosticsAppInfo {
  Instant exportedAt{};
  BuildInfo buildInfo;
  QString speechClient;
  QString voiceInputAsrProvider;
  QString voiceInputProcessingMode;
  QString textOptimizationClient;
  QString accountState;
  std::optional<QString> lastMeetingMinutesError;
  QString meetingMaxDuration;
  QString recorderState;
  qint64 historyCount = 0;
  // Added last; an entry with one of the keys above replaces it.
  nlohmann::json extra = nlohmann::json::object();

  bool operator==(const DiagnosticsAppInfo&) const = default;

  nlohmann::json toJson() const;
};

// Every run of at least seven digits (spaces, "-", "(", ")" and "+" may separate them) keeps
// only its last two digits; the rest become "*". A label that is already masked is unchanged.
QString maskPhoneNumbersIn(const QString& text);

}  // namespace orvane
