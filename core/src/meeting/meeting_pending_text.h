#pragma once

#include <QString>

#include "core/src/history/meeting_transcription_progress.h"

namespace orvane {

// The streamed text that no completed segment holds yet, shown live under the segments:
// without segments the whole text; otherwise what follows the segment texts (joined without a
// separator) when the text begins with them, else nothing.
QString meetingPendingText(const MeetingTranscriptionProgress& progress);

}  // namespace orvane
