#pragma once

#include <QObject>

#include "bridge/src/channel/platform_event.h"

namespace orvane {

// The one stream of decoded native events. Every listener gets each event once, in the order
// the native side sent them.
class PlatformEventStream : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void eventReceived(const orvane::PlatformEvent& event);
  // The native side ended its stream: no further event will come.
  void closed();
};

}  // namespace orvane
