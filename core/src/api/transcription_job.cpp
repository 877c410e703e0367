/*
 * Maps a transcription job to and from JSON. Identifiers, provider, operation, state and the
 * creation time are required; the other fields stay absent when the service leaves them out. The
 * state is kept as the text received, without a check against known values, so code that reads it
 * must cope with unfamiliar ones.
 */
#include "core/src/api/transcription_job.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/api/rfc3339.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {

// Passes absence through, so that toJson can hand jsonBody an empty optional instead of an
// invented time.
std::optional<QString> formatted(const std::optional<Instant>& time) {
  return time ? std::optional(formatRfc3339(*time)) : std::nullopt;
}

}  // namespace

TranscriptionJob TranscriptionJob::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  TranscriptionJob job;
  job.jobId = r.requireString("job_id");
  job.clientRequestId = r.requireString("client_request_id");
  job.provider = r.requireString("provider");
  job.operation = r.requireString("operation");
  job.state = r.requireString("state");
  job.attempt = r.optionalInt("attempt");
  job.errorCode = r.optionalString("error_code");
  job.createdAt = r.requireDate("created_at");
  job.updatedAt = r.optionalDate("updated_at");
  job.startedAt = r.optionalDate("started_at");
  job.finishedAt = r.optionalDate("finished_at");
  job.contentExpiresAt = r.optionalDate("content_expires_at");
  return job;
}

// Times are written in whole seconds, so a job read with fractions does not compare equal after a
// round trip.
nlohmann::ordered_json TranscriptionJob::toJson() const {
  return jsonBody({
      {"job_id", jobId},
      {"client_request_id", clientRequestId},
      {"provider", provider},
      {"operation", operation},
      {"state", state},
      {"attempt", attempt},
      {"error_code", errorCode},
      {"created_at", formatRfc3339(createdAt)},
      {"updated_at", formatted(updatedAt)},
      {"started_at", formatted(startedAt)},
      {"finished_at", formatted(finishedAt)},
      {"content_expires_at", formatted(contentExpiresAt)},
  });
}

}  // namespace orvane
