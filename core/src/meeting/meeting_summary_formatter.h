#pragma once

#include <QString>
#include <QStringList>

namespace orvane::meeting_summary_formatter {

// Every template's section headings, then "Meeting background", "Participants", "Key
// conclusions", "Action items", "Notes".
const QStringList& headings();

// Lays out a minutes summary for display: each heading followed by a colon starts a paragraph,
// numbered items ("1.", "2、") start lines, runs of blank lines become one and the text is
// trimmed. Where one heading ends another ("结论与行动项" and "行动项"), the longer one wins.
QString formatted(const QString& summary);

}  // namespace orvane::meeting_summary_formatter
