/*
 * Builds and reads recording file names, so that mode, format and start time can be told from the
 * path alone. pathFor steps through candidate times and asks the file system which name is free;
 * parse and startTime share parseName, which takes the name apart from the extension inward and
 * gives none at the first part that does not fit. Nothing here opens or creates a file.
 */
#include "core/src/audio/audio_recording_files.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/src/util/state_exception.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

namespace {

// The largest time a timestamp can hold, in milliseconds since the epoch.
constexpr qint64 kMaxMillis = 8'640'000'000'000'000;

// Anything at the path, a dangling link included, takes the name.
bool isTaken(const QString& path) {
  struct stat info {};
  // lstat looks at the link itself; stat would fail on a dangling one and report its name as free.
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

qint64 floorMillis(Instant time) {
  const qint64 micros = microsSinceEpoch(time);
  // Integer division truncates towards zero, so times before the epoch are rounded down by hand:
  // -1 µs gives -((1 + 999) / 1000) = -1 ms, not 0.
  return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}

// Decimal digits with an optional sign, or hexadecimal after "0x"; none on overflow.
std::optional<qint64> parseTimestamp(const QString& text) {
  QStringView digits(text);
  bool negative = false;
  if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
    negative = digits.front() == u'-';
    digits = digits.sliced(1);
  }
  int base = 10;
  // "0x" with nothing after it stays decimal and is then refused at the "x".
  if (digits.size() > 2 && digits.front() == u'0' && (digits[1] == u'x' || digits[1] == u'X')) {
    base = 16;
    digits = digits.sliced(2);
  }
  if (digits.isEmpty())
    return std::nullopt;
  qint64 value = 0;
  for (QChar c : digits) {
    int digit = -1;
    if (c >= u'0' && c <= u'9')
      digit = c.unicode() - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      digit = c.unicode() - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      digit = c.unicode() - u'A' + 10;
    if (digit < 0)
      return std::nullopt;
    // Checked before the multiplication, so value never passes kMaxMillis and cannot overflow.
    // With digit 1 in base 10 the limit is 863999999999999, so a value of 864000000000000 is
    // refused, as 8640000000000001 would be too large.
    if (value > (kMaxMillis - digit) / base)
      return std::nullopt;  // beyond every valid timestamp
    value = value * base + digit;
  }
  return negative ? -value : value;
}

}  // namespace

QString AudioRecordingFiles::extensionFor(AudioFileFormat format) {
  return format == AudioFileFormat::flacMono16k ? QStringLiteral("flac") : QStringLiteral("wav");
}

std::optional<AudioFileFormat> AudioRecordingFiles::formatForExtension(const QString& extension) {
  if (extension.compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0)
    return AudioFileFormat::wavPcm16Mono16k;
  if (extension.compare(QLatin1String("flac"), Qt::CaseInsensitive) == 0)
    return AudioFileFormat::flacMono16k;
  return std::nullopt;
}

QString AudioRecordingFiles::pathFor(const QString& folder, AudioFileFormat format,
                                     RecordingMode mode, Instant time, bool merged) {
  const QString prefix =
      toWireName(mode) + (merged ? QStringLiteral("-merged-") : QStringLiteral("-"));
  const QString suffix = u'.' + extensionFor(format);
  const QDir dir(folder);
  for (int i = 0; i < 1000; ++i) {
    const Instant candidate = time + std::chrono::milliseconds(i);
    // Candidates lie exactly 1 ms apart, so their floored times are consecutive and 1000 tries
    // test 1000 different names.
    const QString path = dir.filePath(prefix + QString::number(floorMillis(candidate)) + suffix);
    if (!isTaken(path))
      return path;
  }
  throw StateException(QStringLiteral("no free recording filename in ") + folder +
                       QStringLiteral(" for ") + toWireName(mode));
}

namespace {

struct ParsedName {
  AudioRecordingFileName name;
  qint64 millis = 0;
  // Read only by startTime; parse drops it along with the time.
  bool merged = false;
};

std::optional<ParsedName> parseName(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0)
    return std::nullopt;
  const auto format = AudioRecordingFiles::formatForExtension(name.sliced(dot + 1));
  if (!format)
    return std::nullopt;
  // A minus sign is a separator too: "singleSpeaker--5.wav" splits into three parts with an empty
  // middle one and is refused below.
  const QStringList parts = name.first(dot).split(u'-');
  if (parts.size() != 2 && parts.size() != 3)
    return std::nullopt;
  const auto mode = fromWireName<RecordingMode>(parts.front());
  if (!mode || (parts.size() == 3 && parts[1] != QLatin1String("merged")))
    return std::nullopt;
  const auto millis = parseTimestamp(parts.back());
  if (!millis || *millis < 0)
    return std::nullopt;
  return ParsedName{AudioRecordingFileName{*mode, *format}, *millis, parts.size() == 3};
}

}  // namespace

std::optional<AudioRecordingFileName> AudioRecordingFiles::parse(const QString& path) {
  const std::optional<ParsedName> parsed = parseName(path);
  return parsed ? std::optional(parsed->name) : std::nullopt;
}

std::optional<Instant> AudioRecordingFiles::startTime(const QString& path) {
  const std::optional<ParsedName> parsed = parseName(path);
  if (!parsed || parsed->merged)
    return std::nullopt;
  return Instant{std::chrono::duration_cast<Duration>(std::chrono::milliseconds(parsed->millis))};
}

}  // namespace orvane
