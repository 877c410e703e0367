/*
 * Searches the copies beside the history file for recording names by pattern, without parsing them
 * as JSON. The directory listing picks the copies, and each is scanned piece by piece into one
 * shared set, so a name found in several copies, or twice in an overlap, counts once.
 */
#include "core/src/history/set_aside_recording_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/src/history/outside_history_copy.h"
#include "core/src/history/recording_places.h"

namespace orvane {

namespace {

constexpr qint64 kPieceBytes = 1024 * 1024;
// Longer than any recording name: a name cut by the end of one piece is whole in the next.
constexpr qint64 kOverlapBytes = 256;

// Not anchored, so a name is found inside a longer path. The longest match is a capture name of 48
// characters, well within the overlap.
const QRegularExpression& recordingName() {
  static const QRegularExpression pattern(QStringLiteral(
      "(?:singleSpeaker|multiSpeaker)(?:-merged)?-[0-9]{1,19}\\.(?:[Ww][Aa][Vv]|[Ff][Ll][Aa][Cc])"
      "|capture-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.wav"));
  return pattern;
}

void collectNames(const QString& path, QSet<QString>& names) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return;
  QByteArray carried;
  while (true) {
    const QByteArray piece = file.read(kPieceBytes);
    if (piece.isEmpty())
      break;
    // Latin-1 maps each byte to one character, so damaged UTF-8 cannot disturb the ASCII names
    // around it.
    const QString text = QString::fromLatin1(carried + piece);
    QRegularExpressionMatchIterator matches = recordingName().globalMatch(text);
    while (matches.hasNext()) {
      const QString name = matches.next().captured();
      // The pattern only finds candidates; the shared name check has the last word.
      if (hasRecordingFileName(name))
        names.insert(name);
    }
    // If a piece ends in "capture-01", those bytes are carried over and the name matches once the
    // rest is read.
    carried = piece.right(kOverlapBytes);
  }
}

}  // namespace

QSet<QString> setAsideRecordingNames(const QString& historyPath) {
  const QFileInfo history(historyPath);
  const QString name = history.fileName();
  QSet<QString> names;
  const QFileInfoList copies =
      QDir(history.absolutePath())
          .entryInfoList({name + QStringLiteral(".unreadable-*"),
                          name + QLatin1String(kOverwrittenCopyInfix) + u'*'},
                         QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
  for (const QFileInfo& copy : copies) {
    // The temporary file of a copy being written is no copy.
    if (copy.fileName().contains(QStringLiteral(".tmp-")) || !copy.isFile())
      continue;
    collectNames(copy.absoluteFilePath(), names);
  }
  return names;
}

}  // namespace orvane
