#pragma once

#include <QString>

namespace orvane {

// One event of an event-stream answer: its name ("message" unless the stream named it) and
// its data; neither is ever empty.
struct ServerSentEvent {
  QString event;
  QString data;

  // "ServerSentEvent(<event>, <data>)".
  QString toString() const {
    return QStringLiteral("ServerSentEvent(") + event + QStringLiteral(", ") + data + u')';
  }

  bool operator==(const ServerSentEvent&) const = default;
};

}  // namespace orvane
