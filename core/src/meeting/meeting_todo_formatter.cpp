/*
 * Cleans a list of to-do texts by cutting a leading speaker or "责任人未明确" label from each and
 * dropping what is then blank.
 */
#include "core/src/meeting/meeting_todo_formatter.h"

#include <QRegularExpression>

#include "core/src/text/text_trimming.h"

namespace orvane::meeting_todo_formatter {

QStringList normalizedTodos(const QStringList& todos) {
  static const QRegularExpression ownerPrefix(
      QStringLiteral("^\\s*(?:(?:Speaker\\s+S?\\p{Nd}+)(?:\\s*(?:/|、|&|和)\\s*(?:Speaker\\s+S?"
                     "\\p{Nd}+))*|责任人未明确)\\s*[:：]\\s*"),
      QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  for (const QString& todo : todos) {
    QString item = todo;
    // The pattern is anchored at the start, so one label goes per item: "责任人未明确: Speaker 1: call"
    // keeps "Speaker 1: call". Other names before a colon stay.
    item.remove(ownerPrefix);
    item = trimWhitespaceAndNewlines(item);
    if (!item.isEmpty())
      out.append(item);
  }
  return out;
}

}  // namespace orvane::meeting_todo_formatter
