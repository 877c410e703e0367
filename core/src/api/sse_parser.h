#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

#include "core/src/api/server_sent_event.h"

namespace orvane {

// Turns the bytes of one event-stream answer, in chunks of any size, into events. Only the
// fields "event" and "data" count; lines end at LF (a CR before it is dropped); every field
// name and value is strict UTF-8. A malformed sequence throws ApiLocalizedException
// "errorStreamEncoding". A line or an event's data beyond kMaxEventStreamLineBytes throws an
// ApiException of kind decoding: the parser's memory is bounded. One parser serves one answer.
class SseParser {
 public:
  // Feeds the next chunk; returns the events it completes, in order.
  QList<ServerSentEvent> addBytes(QByteArrayView chunk);
  // At the end of the answer: the event of an unfinished last line or of a last event that
  // no empty line followed.
  std::optional<ServerSentEvent> finish();

 private:
  std::optional<ServerSentEvent> consumeLine();
  std::optional<ServerSentEvent> flushFrame();

  QByteArray line_;
  QString eventName_;
  QString data_;
};

}  // namespace orvane
