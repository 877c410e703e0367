#pragma once

#include <QList>
#include <QString>

namespace orvane {

// A run of a text with **bold** markers: plain or bold.
struct MarkdownSpan {
  QString text;
  bool bold = false;

  bool operator==(const MarkdownSpan&) const = default;
};

// Splits a text at pairs of "**": the text between a pair is bold (also when empty), the
// rest plain (empty plain runs are left out). An opening marker without a closing one stays
// in the text as written. An empty text gives one empty plain span.
QList<MarkdownSpan> markdownBoldSpans(const QString& text);

}  // namespace orvane
