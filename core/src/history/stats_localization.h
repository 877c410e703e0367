#pragma once

#include <QString>

namespace orvane {

// The texts of the message table that the statistics' text functions show.
class StatsLocalization {
 public:
  virtual ~StatsLocalization() = default;
  // "uiTranscribingInBackground": a meeting being transcribed, in a preview line.
  virtual QString transcribingInBackground() const = 0;
  // "uiTranscriptionFailed": a failed transcription without an error text.
  virtual QString transcriptionFailed() const = 0;
  // "uiMeetingTranscriptionIsRunning": a meeting being transcribed, as its text.
  virtual QString meetingTranscriptionIsRunning() const = 0;
};

// The message keys themselves, where no language is at hand.
class KeyStatsLocalization final : public StatsLocalization {
 public:
  QString transcribingInBackground() const override {
    return QStringLiteral("uiTranscribingInBackground");
  }
  QString transcriptionFailed() const override { return QStringLiteral("uiTranscriptionFailed"); }
  QString meetingTranscriptionIsRunning() const override {
    return QStringLiteral("uiMeetingTranscriptionIsRunning");
  }
};

}  // namespace orvane
