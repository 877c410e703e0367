#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "speech/src/worker/session_pool.h"
#include "speech/src/worker/sherpa_onnx_library.h"
#include "speech/src/worker/worker_session.h"
#include "speech/src/worker/worker_value.h"

namespace orvane {

// The recognition worker's state and its handling of one request at a time (the protocol is
// in zeph_worker_protocol.h). Every failure, including a C++ exception that the speech
// library lets out, becomes a failure reply; after a failed "start", "chunk" or "finish" the
// active session is back in the pool with its stream freed, so the next "start" begins clean.
class ZephWorker {
 public:
  // `library` is the bound speech library, or null with the error of binding it, which every
  // "prepare" and "start" then reports. `libraryDir` is the folder it was bound from, if any.
  ZephWorker(std::shared_ptr<const SherpaOnnxLibrary> library, QString bindingError,
             std::optional<QString> libraryDir);
  ~ZephWorker();
  ZephWorker(const ZephWorker&) = delete;
  ZephWorker& operator=(const ZephWorker&) = delete;

  // The reply to a request. Throws WorkerProtocolError only when the request has no id.
  WorkerList handle(const WorkerList& request);

  // True once "shutdown" was answered: the worker must end.
  bool isShutDown() const { return shutDown_; }
  const SessionPool<WorkerSession>& pool() const { return pool_; }

 private:
  WorkerValue run(const QString& op, const WorkerList& request);
  std::unique_ptr<WorkerSession> checkout(const QString& modelKey);
  void returnActiveToPool();

  std::shared_ptr<const SherpaOnnxLibrary> library_;
  QString bindingError_;
  std::optional<QString> libraryDir_;
  SessionPool<WorkerSession> pool_;
  std::unique_ptr<WorkerSession> active_;
  std::optional<QString> activeKey_;
  bool emitPartials_ = false;
  bool shutDown_ = false;
};

// The body of the worker process: sends the handshake on `replyFd`, binds the speech library
// (a failure is kept and reported later), then answers the requests read from `commandFd` in
// order until "shutdown" or the end of the command stream. Returns the exit status.
int runZephWorker(int commandFd, int replyFd, const std::optional<QString>& libraryDir);

}  // namespace orvane
