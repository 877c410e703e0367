#pragma once

#include <QStringList>

namespace orvane::meeting_todo_formatter {

// The to-dos without owner prefixes ("Speaker 1 / Speaker 2：", "责任人未明确："), trimmed,
// without the empty ones, in order.
QStringList normalizedTodos(const QStringList& todos);

}  // namespace orvane::meeting_todo_formatter
