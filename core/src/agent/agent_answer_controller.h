#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/agent/agent_answer.h"
#include "core/src/agent/agent_client.h"
#include "core/src/orchestration/answer_controller.h"
#include "core/src/util/cancellation_token.h"
#include "core/src/util/clock.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"
#include "core/src/util/serial_queue.h"

namespace orvane {

class AnswerEntrySink;

// Owns every answer the agent gave on this machine: starts a request for a new question, runs
// one request at a time through the agent client, folds its events into the answer, keeps the
// overlay's and the answers screen's answer and persists everything in "agent-answers.json".
// Steps of a run apply only while the run is current (same generation, answer still there), so
// a cancelled, superseded or deleted run changes nothing.
class AgentAnswerController final : public AnswerController {
 public:
  // The coordinator's handler for an answer that turned out to be a capture command: the capture
  // decision object, the answer id, the question, and whether the run is still current.
  using ActionHandler = std::function<QCoro::Task<void>(nlohmann::json decision, QString answerId,
                                                        QString transcript, std::function<bool()>)>;
  using CompletedHandler = std::function<void(const AgentAnswer&)>;
  using IdSource = std::function<QString()>;

  static constexpr Millis kPersistDelay{300};

  // `client` may be null (no cloud service); `client`, `clock`, `scheduler` and `entries` must
  // outlive the controller. `newRequestId` makes the request ids of retries.
  AgentAnswerController(AgentClient* client, Clock& clock, Scheduler& scheduler, QString dataFolder,
                        AnswerEntrySink* entries, ActionHandler onAction,
                        CompletedHandler onCompleted, IdSource newRequestId = {});
  ~AgentAnswerController() override;

  // Newest first.
  QList<AgentAnswer> answers() const;
  std::optional<AgentAnswer> byId(const QString& id) const override;
  std::optional<AgentAnswer> presented() const;
  std::optional<AgentAnswer> selected() const;
  const std::optional<QString>& activeId() const override { return activeId_; }
  const std::optional<QString>& presentedId() const { return presentedId_; }
  const std::optional<QString>& storageError() const { return storageError_; }
  QString filePath() const;

  // Creates the answer of a new question with its request deferred until startPending(). While
  // another answer runs, presents that one instead. Fails with AgentFailure "agentStorageFailed"
  // when the store is not usable.
  QCoro::Task<void> submit(QString id, QString question, QDateTime referenceTime, QString locale);
  void startPending();
  // Runs a failed or cancelled answer again: with `recover` the same request is replayed by the
  // service, otherwise a new request starts from empty text.
  QCoro::Task<void> retry(QString id, bool recover = false) override;
  QCoro::Task<void> cancel();
  QCoro::Task<void> remove(QString id);
  void present(const QString& id);
  void presentActive();
  void hide();
  void select(std::optional<QString> id) override;
  QCoro::Task<void> saveAsRecord(QString id) override;
  // Writes the file now (nothing while the store is not loaded); fails when that write fails.
  QCoro::Task<void> flush();

  // AnswerController
  bool hasActiveAnswer() const override { return activeId_.has_value(); }
  std::shared_ptr<const OverlayAgentAnswer> presentedAnswer() const override;
  QCoro::Task<void> load() override;
  void presentActiveAnswer() override { presentActive(); }
  void hidePresentedAnswer() override { hide(); }
  void clearSelection() override { select(std::nullopt); }
  void startPendingAnswer() override { startPending(); }
  QCoro::Task<void> cancelActiveAnswer() override { return cancel(); }
  QCoro::Task<void> dispose() override;

 private:
  using Alive = std::shared_ptr<bool>;

  void notify();
  bool isCurrent(std::uint64_t generation, const QString& id) const;
  void store(const AgentAnswer& answer) { answers_.insert(answer.id, answer); }
  QCoro::Task<void> start(AgentAnswer answer, bool deferRequest, bool replayOnly);
  QCoro::Task<void> respond(AgentAnswer answer, std::uint64_t generation, CancellationToken token,
                            bool replayOnly, Alive alive);
  QCoro::Task<void> handleEvent(std::uint64_t generation, QString id, AgentEvent event,
                                Alive alive);
  QCoro::Task<void> complete(std::uint64_t generation, AgentAnswer answer, AgentResult result,
                             Alive alive);
  QCoro::Task<void> removeAfterResult(QString id, Alive alive);
  QCoro::Task<void> failRun(std::uint64_t generation, QString id, std::exception_ptr failure,
                            Alive alive);
  void schedulePersist();
  QCoro::Task<void> persistScheduled(Alive alive);

  AgentClient* client_;
  Clock& clock_;
  Scheduler& scheduler_;
  QString dataFolder_;
  AnswerEntrySink* entries_;
  ActionHandler onAction_;
  CompletedHandler onCompleted_;
  IdSource newRequestId_;
  Logger log_{QStringLiteral("orvane.orchestration")};

  QHash<QString, AgentAnswer> answers_;
  std::optional<QString> activeId_;
  std::optional<QString> presentedId_;
  std::optional<QString> selectedId_;
  std::optional<QString> storageError_;
  std::optional<CancellationToken> activeToken_;
  std::uint64_t generation_ = 0;
  // The run whose first event clears the kept text: a replay sends the whole answer again.
  std::optional<std::uint64_t> replayClearsText_;
  std::function<void()> pendingStart_;
  SerialQueue writes_{Logger(QStringLiteral("orvane.orchestration")),
                      QStringLiteral("agent answers write failed")};
  TaskSlot persistTimer_;
  bool persistPending_ = false;
  bool loaded_ = false;
  bool disposed_ = false;
  // Cleared on destruction; suspended coroutines check it before touching the controller.
  Alive alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane
