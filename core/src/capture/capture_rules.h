#pragma once

#include <QString>
#include <optional>

#include "core/src/capture/capture_decision.h"
#include "core/src/capture/capture_reference_time.h"

// The local phrase rules of quick capture: pure functions over a Chinese or English
// transcript that recognise an explicit capture command ("提醒我", "remind me", "添加待办",
// "记一下", ...), guess the kind of capture meant, read simple dates and times, and check or
// correct the service's decisions. Kinds are "record", "task" and "reminder"; a constraint is
// "reminder", "task", "capture" (a command that does not fix the kind) or none.
namespace orvane::capture_rules {

// The decision an explicit command with readable times gives by itself; none when the
// transcript is no such command, or is vague, ambiguous or holds unreadable times.
std::optional<CaptureDecision> explicitCapture(const QString& transcript,
                                               const CaptureReferenceTime& reference);

// The kind of capture the transcript asks for, none when it asks for none.
std::optional<QString> captureIntent(const QString& transcript);

// The kind the transcript's command fixes.
std::optional<QString> captureConstraint(const QString& transcript);

// Whether a decision (of the service) fits the transcript: an actionable kind with content,
// the kind the command fixes, and a reminder only for an explicit reminder request with a time.
bool captureAllows(const CaptureDecision& decision, const QString& transcript);

// A note that the transcript's commitment ("我要…", "I need to…") makes a to-do.
CaptureDecision correctCaptureAction(const CaptureDecision& decision, const QString& transcript);

}  // namespace orvane::capture_rules
