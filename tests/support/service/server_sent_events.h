#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <memory>

#include "tests/support/service/service_exchange.h"

namespace orvane::test {

// One server-sent event as the service frames it: "event: <name>\ndata: <data>\n\n". An empty
// name leaves the event line out (the client then sees the default name "message").
inline QByteArray serverSentEvent(const QByteArray& name, const QByteArray& data) {
  QByteArray out;
  if (!name.isEmpty())
    out += "event: " + name + '\n';
  return out + "data: " + data + "\n\n";
}

using EventScript = QList<QPair<QByteArray, QByteArray>>;  // (name, data)

// Opens an event-stream answer on `exchange` and writes the events, one chunk each.
inline void writeEventStream(const std::shared_ptr<ServiceExchange>& exchange,
                             const EventScript& events, bool end = true) {
  exchange->beginChunked(200, {{"Content-Type", "text/event-stream"}});
  for (const auto& [name, data] : events)
    exchange->writeChunk(serverSentEvent(name, data));
  if (end)
    exchange->endChunked();
}

}  // namespace orvane::test
