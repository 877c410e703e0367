#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/meeting/meeting_minutes.h"
#include "core/src/meeting/meeting_minutes_generation_options.h"
#include "core/src/voice/speech_text_envelope.h"

namespace orvane {

// Writes the minutes of a transcribed meeting.
class MeetingMinutesClient {
 public:
  virtual ~MeetingMinutesClient() = default;

  virtual QCoro::Task<MeetingMinutes> generateMinutes(SpeechTextEnvelope envelope,
                                                      MeetingMinutesGenerationOptions options) = 0;

  // The text minutes are made from: one "[mm:ss-mm:ss] <speaker>: <text>" line per speaker
  // segment, or without segments the cleaned transcript, else the raw one.
  static QString minutesSource(const SpeechTextEnvelope& envelope);
  // Whole minutes (at least two digits), ":" and seconds: 65.9 gives "01:05". Negative is 0.
  static QString mmss(double seconds);
};

}  // namespace orvane
