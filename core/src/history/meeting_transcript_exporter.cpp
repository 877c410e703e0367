/*
 * Builds the text of a transcript export and a file name for it. The name is made in steps whose
 * order matters: refused characters are replaced, the ends trimmed, the length cut, and only then
 * trailing dots and spaces removed.
 */
#include "core/src/history/meeting_transcript_exporter.h"

#include <QStringList>

namespace orvane {

namespace {

const QString kFallbackTitle = QStringLiteral("meeting-transcript");

bool isRefusedInFileNames(char16_t c) {
  switch (c) {
    case u'/':
    case u'\\':
    case u':':
    case u'?':
    case u'*':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
      return true;
    default:
      return c < 0x20;
  }
}

// The first `count` code points of `text` (a surrogate pair is one code point).
QString firstCodePoints(const QString& text, qsizetype count) {
  qsizetype end = 0;
  for (qsizetype seen = 0; end < text.size() && seen < count; ++seen) {
    // Cutting between the halves of a pair would leave a lone surrogate, which is not valid text.
    const bool pair =
        text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
    end += pair ? 2 : 1;
  }
  return text.left(end);
}

QString safeTitle(const QString& title) {
  QString name = title;
  for (QChar& c : name) {
    if (isRefusedInFileNames(c.unicode()))
      c = u'-';
  }
  name = name.trimmed();
  if (name.isEmpty())
    return kFallbackTitle;
  name = firstCodePoints(name, 60);
  // The cut at 60 can expose a space or dot that was inside the title, so the end is cleaned after
  // it.
  qsizetype end = name.size();
  while (end > 0 && (name[end - 1] == u'.' || name[end - 1] == u' '))
    --end;
  name.truncate(end);
  // A title such as "..." passes the first empty check and is used up only here.
  return name.isEmpty() ? kFallbackTitle : name;
}

}  // namespace

QString MeetingTranscriptExporter::text(const QList<SpeakerSegment>& segments) {
  QStringList lines;
  for (const SpeakerSegment& segment : segments) {
    const QString trimmed = segment.text.trimmed();
    if (trimmed.isEmpty())
      continue;
    lines << u'[' + segment.timeRangeLabel() + QStringLiteral("] ") + segment.speakerId +
                 QStringLiteral(": ") + trimmed;
  }
  return lines.join(u'\n');
}

QString MeetingTranscriptExporter::suggestedFilename(Instant createdAt, const QString& title,
                                                     const QTimeZone& zone) {
  const QString date = toDateTime(createdAt).toTimeZone(zone).date().toString(Qt::ISODate);
  return date + u'-' + safeTitle(title) + QStringLiteral(".txt");
}

}  // namespace orvane
