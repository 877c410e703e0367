#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/api/meeting_stream_progress.h"
#include "core/src/api/meeting_stream_result.h"
#include "core/src/api/meeting_transcription_result.h"
#include "core/src/api/server_sent_event.h"

namespace orvane {

// Folds the events of one meeting transcription stream into a running preview and, once the
// stream is done, the final result. Events: "delta" {"text"}, "segment" {"speaker_id",
// "start_ms", "end_ms", "text"}, "done" {"transcript"}, "error" {"code"}; others are ignored.
// Every failure is an ApiLocalizedException.
class MeetingStreamAccumulator {
 public:
  // What one stream may hold: the text of its deltas and segments together, in characters, and
  // its segments. Beyond either, the stream fails with "errorStreamDecode".
  static constexpr qsizetype kMaxTranscriptChars = 8 * 1024 * 1024;
  static constexpr qsizetype kMaxSegments = 200'000;

  // The preview after the event, or none for an event it does not know. Fails with
  // "errorStreamDecode" for malformed data and with the code's message for an "error" event.
  std::optional<MeetingStreamProgress> consume(const ServerSentEvent& event);
  MeetingStreamProgress snapshot() const;
  QList<SpeakerSegment> segments() const { return segments_; }
  // Fails with "errorStreamIncomplete" before "done" and "errorStreamEmpty" without text.
  MeetingStreamResult result() const;

 private:
  QString snapshotText() const;
  // Counts `chars` more characters and `segments` more segments, or throws past the limits.
  void hold(qsizetype chars, qsizetype segments);

  QString runningText_;
  std::optional<QString> finalTranscript_;
  bool done_ = false;
  int eventCount_ = 0;
  QList<SpeakerSegment> segments_;
  qsizetype storedChars_ = 0;
};

// A job's result in the shape of a stream's result; no emptiness check.
MeetingStreamResult meetingResultToTranscripts(const MeetingTranscriptionResult& result);

}  // namespace orvane
