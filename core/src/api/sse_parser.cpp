/*
 * Splits a byte stream into lines and gathers their fields into events. addBytes collects bytes in
 * line_ until a line feed, consumeLine stores the field in eventName_ or data_, and an empty line
 * makes flushFrame emit the event and reset both. Bytes are decoded only once a line is complete,
 * so a character split between two chunks does no harm. Call finish once, after the last chunk.
 */
#include "core/src/api/sse_parser.h"

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/api_request_options.h"
#include "core/src/util/strict_utf8.h"

namespace orvane {

namespace {

QString decode(QByteArrayView bytes) {
  std::optional<QString> text = decodeStrictUtf8(bytes);
  if (!text)
    throw ApiLocalizedException(QStringLiteral("errorStreamEncoding"));
  return *std::move(text);
}

// A line or an event beyond the limit: the stream cannot be read as the service meant it.
[[noreturn]] void throwTooLong() {
  throw ApiException::decoding(
      QStringLiteral("an event-stream line or event is longer than %1 bytes")
          .arg(api_limits::kMaxEventStreamLineBytes));
}

}  // namespace

QList<ServerSentEvent> SseParser::addBytes(QByteArrayView chunk) {
  QList<ServerSentEvent> events;
  qsizetype start = 0;
  while (start < chunk.size()) {
    const qsizetype end = chunk.indexOf('\n', start);
    if (end < 0) {
      line_.append(chunk.sliced(start));
      // Checked for unfinished lines too, or a stream without line feeds would grow the buffer
      // without end.
      if (line_.size() > api_limits::kMaxEventStreamLineBytes)
        throwTooLong();
      break;
    }
    line_.append(chunk.sliced(start, end - start));
    if (line_.size() > api_limits::kMaxEventStreamLineBytes)
      throwTooLong();
    if (auto event = consumeLine())
      events.append(*std::move(event));
    start = end + 1;
  }
  return events;
}

std::optional<ServerSentEvent> SseParser::finish() {
  if (!line_.isEmpty()) {
    // Only a leftover lone CR yields an event here; any other last line just adds its field, and
    // the flush below emits it.
    if (auto event = consumeLine())
      return event;
  }
  return flushFrame();
}

std::optional<ServerSentEvent> SseParser::consumeLine() {
  QByteArray line = std::move(line_);
  line_.clear();
  if (line.endsWith('\r'))
    line.chop(1);
  if (line.isEmpty())
    return flushFrame();
  if (line.startsWith(':'))
    return std::nullopt;  // a comment
  const qsizetype colon = line.indexOf(':');
  if (colon < 0)
    return std::nullopt;
  QByteArrayView value = QByteArrayView(line).sliced(colon + 1);
  // Only one space is dropped: "data:  x" keeps the second one.
  if (value.startsWith(' '))
    value = value.sliced(1);
  // Both parts are decoded before the name is looked at, so malformed bytes throw even in a field
  // that is otherwise ignored.
  const QString field = decode(QByteArrayView(line).first(colon));
  const QString text = decode(value);
  if (field == u"event") {
    eventName_ = text;
  } else if (field == u"data") {
    // An empty pending value takes the line as it is, so an empty "data:" line adds nothing.
    data_ = data_.isEmpty() ? text : data_ + u'\n' + text;
    if (data_.size() > api_limits::kMaxEventStreamLineBytes)
      throwTooLong();
  }
  return std::nullopt;
}

std::optional<ServerSentEvent> SseParser::flushFrame() {
  // Without data there is no event, and a pending name must not leak into the next one.
  if (data_.isEmpty()) {
    eventName_.clear();
    return std::nullopt;
  }
  ServerSentEvent event{eventName_.isEmpty() ? QStringLiteral("message") : eventName_, data_};
  eventName_.clear();
  data_.clear();
  return event;
}

}  // namespace orvane
