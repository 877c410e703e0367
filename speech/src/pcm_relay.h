#pragma once

#include <QByteArray>
#include <QCoroAsyncGenerator>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

#include "core/src/util/async_latch.h"

namespace orvane {

// A single-listener stream of PCM chunks fed from outside until it is closed. Its reader
// (stream()) sees the chunks in order and ends after close(); an added error ends it with that
// failure at its place in the stream.
class PcmRelay {
 public:
  PcmRelay();

  void add(QByteArray chunk);
  void addError(std::exception_ptr error);
  void close();
  bool isClosed() const;

  // The one reader of the relay; call once.
  QCoro::AsyncGenerator<QByteArray> stream();

 private:
  struct Item {
    QByteArray chunk;
    std::exception_ptr error;
  };
  struct State {
    std::deque<Item> items;
    bool closed = false;
    std::optional<AsyncLatch> waiter;
    void wake();
  };
  static QCoro::AsyncGenerator<QByteArray> read(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
};

}  // namespace orvane
