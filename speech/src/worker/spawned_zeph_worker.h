#pragma once

#include <QProcess>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "core/src/util/scheduler.h"
#include "speech/src/worker/worker_frame_codec.h"
#include "speech/src/worker/zeph_engine_worker.h"

namespace orvane {

// The recognition worker run as a child process (the program orvane-asr-worker), driven over
// its standard input and output with the framed messages of zeph_worker_protocol.h. A child
// process rather than a thread: the speech library ends its whole process on several bad
// inputs, and only a process can be killed when it stops answering.
// Lives on the main thread; callers keep the shared pointer while they await a request.
class SpawnedZephWorker final : public ZephEngineWorker,
                                public std::enable_shared_from_this<SpawnedZephWorker> {
 public:
  struct Options {
    QString program = defaultProgram();
    // The speech library folder, or none for the library shipped with the application.
    std::optional<QString> libraryDir;
    // Bounds the wait for the answer to "shutdown"; required.
    Scheduler* scheduler = nullptr;
  };

  // libexec/orvane-asr-worker beside the running program's folder.
  static QString defaultProgram();

  // Starts the worker and waits for its handshake. Throws OrvaneException when it cannot
  // start or ends before the handshake.
  static QCoro::Task<std::shared_ptr<SpawnedZephWorker>> spawn(Options options);

  ~SpawnedZephWorker() override;
  SpawnedZephWorker(const SpawnedZephWorker&) = delete;
  SpawnedZephWorker& operator=(const SpawnedZephWorker&) = delete;

  QCoro::Task<void> prepare(QString modelKey) override;
  QCoro::Task<bool> startSentence(QString hotwordText, QString modelKey,
                                  bool emitPartials) override;
  QCoro::Task<QString> acceptChunk(QByteArray pcm) override;
  QCoro::Task<QString> finish() override;
  QCoro::Task<void> abort() override;
  QCoro::Task<void> shutdown() override;
  bool isDead() const override { return dead_; }

  // The worker's process id while it runs, else 0.
  qint64 processId() const;

 private:
  struct ReplySlot;
  enum class ReplyKind { none, boolean, text };

  explicit SpawnedZephWorker(Options options);

  std::shared_ptr<ReplySlot> post(const QString& op, WorkerList arguments, ReplyKind kind);
  QCoro::Task<WorkerValue> send(QString op, WorkerList arguments, ReplyKind kind);
  static QCoro::Task<WorkerValue> awaitReply(std::shared_ptr<ReplySlot> slot);
  void onReadable();
  void onFinished(int exitCode, QProcess::ExitStatus status);
  void onStartFailed();
  void handleMessage(WorkerList message);
  void failAllPending(const QString& message);
  void breakDown(const QString& message);
  // Kills the child; its end arrives later through QProcess::finished.
  void killProcess();
  // Hands a child still running over to a process object that deletes itself once it ends.
  void releaseProcess();

  Options options_;
  std::unique_ptr<QProcess> process_;
  WorkerFrameReader reader_;
  std::shared_ptr<ReplySlot> handshake_;
  std::map<std::int64_t, std::shared_ptr<ReplySlot>> pending_;
  std::int64_t nextId_ = 0;
  bool dead_ = false;
};

}  // namespace orvane
