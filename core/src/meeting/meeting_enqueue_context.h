#pragma once

#include <QStringList>

#include "core/src/meeting/meeting_minutes_generation_options.h"

namespace orvane {

// The options of one meeting transcription run.
struct MeetingEnqueueContext {
  bool speakerLabels = true;     // keep speaker segments and the labelled transcript
  bool automaticMinutes = true;  // write the minutes once the transcript is stored
  bool streaming = false;        // ask for a stream with live progress
  QStringList keyTerms;          // vocabulary terms sent to recognition
  MeetingMinutesGenerationOptions minutesOptions;

  bool operator==(const MeetingEnqueueContext&) const = default;
};

}  // namespace orvane
