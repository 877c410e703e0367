/*
 * Server events are parsed, checked and folded one at a time into shared state: the delta text,
 * the segments, an optional final transcript and the done flag. Each accepted event yields a fresh
 * snapshot, so a preview is available while the stream runs. result may be asked for only after a
 * "done" event, and it combines the texts and segments gathered until then. A finished job's
 * result takes a separate path through the same transcript helpers.
 */
#include "core/src/api/meeting_stream_accumulator.h"

#include "core/src/api/api_error_codes.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/history/speaker_segments.h"

namespace orvane {

namespace {

ApiLocalizedException decodeFailure(const ServerSentEvent& event) {
  return ApiLocalizedException(QStringLiteral("errorStreamDecode"), event.data);
}

// A stream that outgrows what one meeting can say: read no further.
ApiLocalizedException tooLarge() {
  return ApiLocalizedException(QStringLiteral("errorStreamDecode"),
                               QStringLiteral("the transcript stream exceeds its limit"));
}

nlohmann::json decodeObject(const ServerSentEvent& event) {
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(event.data.toStdString());
  } catch (const std::exception&) {
    // Parser errors are replaced by the localized failure, which carries the raw event data as its
    // detail.
    throw decodeFailure(event);
  }
  if (!value.is_object())
    throw decodeFailure(event);
  return value;
}

}  // namespace

std::optional<MeetingStreamProgress> MeetingStreamAccumulator::consume(
    const ServerSentEvent& event) {
  const bool known = event.event == u"delta" || event.event == u"segment" ||
                     event.event == u"done" || event.event == u"error";
  // Unknown events are dropped before their data is parsed, so malformed data in them cannot fail
  // the stream.
  if (!known)
    return std::nullopt;
  const nlohmann::json data = decodeObject(event);
  const JsonMapReader r(data);
  // A mistyped member, such as "text": 5, raises JsonFieldException and ends as a decode failure;
  // absent members fall back to empty text or 0.
  try {
    if (event.event == u"delta") {
      const QString delta = r.optionalString("text").value_or(QString());
      // The limit is checked before appending, so a refused delta changes neither the text nor the
      // count.
      hold(delta.size(), 0);
      runningText_ += delta;
    } else if (event.event == u"segment") {
      SpeakerSegment segment;
      segment.speakerId = normalizedSpeakerId(r.optionalString("speaker_id").value_or(QString()));
      // Milliseconds become seconds: 1500 gives 1.5.
      segment.startTime = static_cast<double>(r.optionalInt("start_ms").value_or(0)) / 1000.0;
      segment.endTime = static_cast<double>(r.optionalInt("end_ms").value_or(0)) / 1000.0;
      segment.text = r.optionalString("text").value_or(QString());
      hold(segment.text.size(), 1);
      segments_.append(std::move(segment));
    } else if (event.event == u"done") {
      const QString transcript = r.optionalString("transcript").value_or(QString());
      // The final transcript is measured on its own and not added to storedChars_, as it replaces
      // the preview text instead of extending it.
      if (transcript.size() > kMaxTranscriptChars)
        throw tooLarge();
      // An empty final transcript is ignored, so the text gathered from deltas stays in use.
      if (!transcript.isEmpty())
        finalTranscript_ = transcript;
      done_ = true;
    } else {
      QString code = r.optionalString("code").value_or(QString());
      if (code.isEmpty())
        code = QStringLiteral("provider_error");
      throw ApiLocalizedException(apiErrorMessageForCode(code), event.data);
    }
  } catch (const JsonFieldException&) {
    throw decodeFailure(event);
  }
  // Only events that were folded in get here; unknown, malformed, oversized and "error" events
  // leave the count as it was.
  ++eventCount_;
  return snapshot();
}

void MeetingStreamAccumulator::hold(qsizetype chars, qsizetype segments) {
  // Deltas and segments share one character budget of 8,388,608: with 8,388,600 stored, 8 more fit
  // and 9 throw. Nothing is counted when either limit is passed.
  if (storedChars_ + chars > kMaxTranscriptChars || segments_.size() + segments > kMaxSegments)
    throw tooLarge();
  storedChars_ += chars;
}

MeetingStreamProgress MeetingStreamAccumulator::snapshot() const {
  return {snapshotText(), segments_, eventCount_};
}

QString MeetingStreamAccumulator::snapshotText() const {
  if (finalTranscript_)
    return *finalTranscript_;
  // Segment texts are joined only when no delta text exists, so a stream sending both does not
  // show its words twice.
  if (!runningText_.isEmpty())
    return runningText_;
  QString joined;
  for (const SpeakerSegment& segment : segments_)
    joined += segment.text;
  return joined;
}

MeetingStreamResult MeetingStreamAccumulator::result() const {
  if (!done_)
    throw ApiLocalizedException(QStringLiteral("errorStreamIncomplete"));
  // The final transcript takes precedence over the delta text. The emptiness test runs on what
  // continuousTranscript returns, so whitespace alone counts as no text.
  const QString transcript =
      continuousTranscript(finalTranscript_.value_or(runningText_), segments_);
  if (transcript.trimmed().isEmpty())
    throw ApiLocalizedException(QStringLiteral("errorStreamEmpty"));
  return {transcript, labelledTranscript(segments_, transcript), segments_};
}

MeetingStreamResult meetingResultToTranscripts(const MeetingTranscriptionResult& result) {
  QList<SpeakerSegment> segments = meetingSegmentsFromDtos(result.segments);
  const QString transcript = continuousTranscript(result.transcript, segments);
  QString labelled = labelledTranscript(segments, transcript);
  // The segments are moved only here, after both texts have been derived from them.
  return {transcript, std::move(labelled), std::move(segments)};
}

}  // namespace orvane
