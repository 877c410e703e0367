#pragma once

#include <QByteArray>
#include <QList>

#include "core/src/agent/agent_answer.h"

namespace orvane {

// The file "agent-answers.json": compact JSON {"version": 2, "answers": [...]}. Version 1 (and
// entries of the first layout, which had no request) is still read.
namespace agent_answers_document {

inline const QString fileName = QStringLiteral("agent-answers.json");

// The answers in the given order, as the compact version 2 document.
QByteArray encode(const QList<AgentAnswer>& answers);

// Every answer of a document, in file order. Answers that were running when the application
// stopped come back failed with "agentInterrupted" (recoverable unless of the first layout) and
// `updatedAt` = `now`. Throws AgentFormatException ("Unsupported answers version", "Duplicate
// answer ID", ...), JsonFieldException for a mistyped member, or on malformed JSON.
QList<AgentAnswer> decode(const QByteArray& utf8, Instant now);

}  // namespace agent_answers_document

}  // namespace orvane
