#pragma once

#include <QString>
#include <optional>

#include "core/src/ports/speech_recognition_exception.h"
#include "speech/src/worker/worker_value.h"

namespace orvane {

// The messages between NativeZephSpeechRecognizer's worker handle and the recognition worker.
//
// Request: [id, op, arguments...], ids counting from 0 per handle.
//   "prepare"  model key                               -> null
//   "start"    model key, hot-word text, emit partials -> bool (hot words accepted)
//   "chunk"    PCM bytes (16-bit LE mono, 16 kHz)      -> partial text or ""
//   "finish"                                          -> final text
//   "abort"                                           -> null
//   "shutdown"                                        -> null, then the worker ends
// Reply: [id, true, value] or [id, false, message, failure name, missing file or null].
// Before anything else the worker sends the handshake [kZephWorkerHandshake, version].
namespace zeph_op {
inline const QString prepare = QStringLiteral("prepare");
inline const QString start = QStringLiteral("start");
inline const QString chunk = QStringLiteral("chunk");
inline const QString finish = QStringLiteral("finish");
inline const QString abort = QStringLiteral("abort");
inline const QString shutdown = QStringLiteral("shutdown");
}  // namespace zeph_op

inline const QString kZephWorkerHandshake = QStringLiteral("orvane-asr-worker");
inline constexpr int kZephWorkerProtocolVersion = 1;

// The wire name of a failure kind ("modelMissing", ...).
QString speechRecognitionFailureName(SpeechRecognitionFailure kind);
// The kind with exactly that name; null, a non-text or any other name gives `unknown`.
SpeechRecognitionFailure speechRecognitionFailureFromName(const WorkerValue& name);

WorkerList zephSuccessReply(std::int64_t id, WorkerValue value);
WorkerList zephFailureReply(std::int64_t id, const QString& message, SpeechRecognitionFailure kind,
                            const std::optional<QString>& missingFile);

}  // namespace orvane
