/*
 * Keeps the agent's answers in a map by id and drives one request at a time. submit() and retry()
 * lead into start(), which stores and writes the answer before respond() hands its request to the
 * client; events return through handleEvent() and the run ends in complete() or failRun().
 * Starting or cancelling raises generation_, and a run's later steps compare it, together with
 * alive_, after a suspension. load() has to succeed before questions are accepted, and submit()
 * has to finish before startPending() can send. File writes pass through one queue, so the file
 * follows the order of the flushes.
 */
#include "core/src/agent/agent_answer_controller.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>

#include "core/src/agent/agent_answers_document.h"
#include "core/src/agent/agent_failure.h"
#include "core/src/agent/agent_format_exception.h"
#include "core/src/agent/answer_entry_sink.h"
#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/client_uuid.h"
#include "core/src/orchestration/overloaded.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/detach.h"

namespace orvane {

namespace {

const QString kStorageFailed = QStringLiteral("agentStorageFailed");

// What a failed answer shows: the key of its sentence, and whether replaying the same request is
// offered.
struct FailureKey {
  QString errorKey;
  bool recoverable = false;
};

// Rethrows the stored exception so that the catch clauses can sort it by type. An API failure with
// code "agent_in_progress" is recoverable whatever its kind; the others are so only when the
// transport failed.
FailureKey keyOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const AgentFailure& agent) {
    return {agent.errorKey(), agent.recoverable()};
  } catch (const ApiLocalizedException& localized) {
    // A failure that names its sentence (the device is not registered): the answer says that.
    if (localized.errorMessage().args.isEmpty())
      return {localized.errorMessage().key, false};
    return {QStringLiteral("agentFailed"), false};
  } catch (const ApiException& api) {
    const bool transport = api.kind() == ApiErrorKind::transport;
    if (api.code() == QStringLiteral("agent_in_progress"))
      return {QStringLiteral("agentInProgress"), true};
    if (api.code() == QStringLiteral("agent_unavailable"))
      return {QStringLiteral("agentUnavailable"), transport};
    return {QStringLiteral("agentFailed"), transport};
  } catch (...) {
    return {QStringLiteral("agentFailed"), false};
  }
}

// One queued write: the bytes encoded at the time of the flush.
struct WriteOutcome {
  AsyncLatch done;
  std::exception_ptr failure;
};

// Reports a failure through `outcome` instead of throwing, so the latch is set either way and the
// waiting flush() wakes up.
QCoro::Task<void> writeAnswersFile(QString path, QByteArray bytes,
                                   std::shared_ptr<WriteOutcome> outcome) {
  try {
    co_await atomicWriteBytes(std::move(path), std::move(bytes));
  } catch (...) {
    outcome->failure = std::current_exception();
  }
  outcome->done.set();
}

OverlayAgentAnswer overlayForm(const AgentAnswer& answer) {
  OverlayAgentAnswer out;
  out.id = answer.id;
  out.question = answer.request.transcript;
  out.text = answer.text;
  out.mode = answer.mode;
  out.status = answer.status;
  for (const AnswerSource& source : answer.sources)
    out.sources.append(OverlayAnswerSource{source.title, source.url, source.domain});
  out.errorKey = answer.errorKey;
  out.recoverable = answer.recoverable;
  return out;
}

}  // namespace

// Without a client a run fails with "agentUnavailable", without entries saveAsRecord() does
// nothing, and an empty id source is replaced by newClientRequestId.
AgentAnswerController::AgentAnswerController(AgentClient* client, Clock& clock,
                                             Scheduler& scheduler, QString dataFolder,
                                             AnswerEntrySink* entries, ActionHandler onAction,
                                             CompletedHandler onCompleted, IdSource newRequestId)
    : client_(client),
      clock_(clock),
      scheduler_(scheduler),
      dataFolder_(std::move(dataFolder)),
      entries_(entries),
      onAction_(std::move(onAction)),
      onCompleted_(std::move(onCompleted)),
      newRequestId_(newRequestId ? std::move(newRequestId) : IdSource(newClientRequestId)) {}

AgentAnswerController::~AgentAnswerController() {
  *alive_ = false;
  // Nothing is written here; dispose() does the last write. The timer's callback holds a bare
  // `this`, so it must not fire after this point.
  persistTimer_.cancel();
  if (activeToken_)
    activeToken_->cancel();
}

QString AgentAnswerController::filePath() const {
  return QDir(dataFolder_).filePath(agent_answers_document::fileName);
}

QList<AgentAnswer> AgentAnswerController::answers() const {
  QList<AgentAnswer> list = answers_.values();
  // The hash has no order of its own; equal creation times fall back to the id so that the list
  // does not shuffle between calls.
  std::stable_sort(list.begin(), list.end(), [](const AgentAnswer& a, const AgentAnswer& b) {
    return a.createdAt != b.createdAt ? a.createdAt > b.createdAt : a.id < b.id;
  });
  return list;
}

std::optional<AgentAnswer> AgentAnswerController::byId(const QString& id) const {
  const auto it = answers_.constFind(id);
  return it == answers_.cend() ? std::nullopt : std::optional(*it);
}

std::optional<AgentAnswer> AgentAnswerController::presented() const {
  return presentedId_ ? byId(*presentedId_) : std::nullopt;
}

std::optional<AgentAnswer> AgentAnswerController::selected() const {
  return selectedId_ ? byId(*selectedId_) : std::nullopt;
}

std::shared_ptr<const OverlayAgentAnswer> AgentAnswerController::presentedAnswer() const {
  const auto answer = presented();
  return answer ? std::make_shared<const OverlayAgentAnswer>(overlayForm(*answer)) : nullptr;
}

void AgentAnswerController::notify() {
  if (!disposed_)
    emit changed();
}

// The answer must still exist as well: removing it makes the run's later steps stop even when the
// generation has not moved.
bool AgentAnswerController::isCurrent(std::uint64_t generation, const QString& id) const {
  return !disposed_ && generation_ == generation && answers_.contains(id);
}

// ---- persistence ----

QCoro::Task<void> AgentAnswerController::flush() {
  // This write holds the whole current state, so a delayed one still waiting would add nothing.
  persistTimer_.cancel();
  persistPending_ = false;
  // After a failed load the map does not hold what the file holds, and writing it would replace
  // the user's stored answers.
  if (!loaded_)
    co_return;
  auto outcome = std::make_shared<WriteOutcome>();
  // The bytes are encoded now, not when the queue reaches the job, so each write holds the state
  // its caller saw. The shared outcome outlives whichever side finishes first.
  writes_.enqueue([path = filePath(), bytes = agent_answers_document::encode(answers()), outcome] {
    return writeAnswersFile(path, bytes, outcome);
  });
  co_await outcome->done.wait();
  if (outcome->failure)
    std::rethrow_exception(outcome->failure);
}

void AgentAnswerController::schedulePersist() {
  // A waiting timer is not pushed back: changes at 0, 100 and 250 ms share the write at 300 ms, so
  // a steady stream of text still reaches the disk.
  if (persistPending_)
    return;
  persistPending_ = true;
  persistTimer_.arm(scheduler_.after(kPersistDelay, [this] {
    persistPending_ = false;
    detach(persistScheduled(alive_), log_, QStringLiteral("agent answers write failed"));
  }));
}

QCoro::Task<void> AgentAnswerController::persistScheduled(Alive alive) {
  try {
    co_await flush();
  } catch (const std::exception& error) {
    // The controller may have gone during the write, and even the logger is a member of it.
    if (!*alive)
      co_return;
    log_.warning(QStringLiteral("agent answers write failed"), QString::fromUtf8(error.what()));
    storageError_ = kStorageFailed;
    notify();
  }
}

QCoro::Task<void> AgentAnswerController::load() {
  Alive alive = alive_;
  try {
    QList<AgentAnswer> loadedAnswers;
    QFile file(filePath());
    if (file.exists()) {
      if (!file.open(QIODevice::ReadOnly))
        throw AgentFormatException(QStringLiteral("Unreadable answers file"));
      loadedAnswers = agent_answers_document::decode(file.readAll(), clock_.now());
    }
    for (const AgentAnswer& answer : loadedAnswers)
      store(answer);
    // Set before the flush, which would otherwise return without writing. If reading or decoding
    // threw, it is not reached and the file stays as it was.
    loaded_ = true;
    // Only a load clears this error; until then submit() and retry() refuse to start a run.
    storageError_.reset();
    co_await flush();
  } catch (const std::exception& error) {
    if (!*alive)
      co_return;
    log_.warning(QStringLiteral("agent answers could not be loaded"),
                 QString::fromUtf8(error.what()));
    storageError_ = kStorageFailed;
  }
  if (*alive)
    notify();
}

// ---- runs ----

QCoro::Task<void> AgentAnswerController::submit(QString id, QString question,
                                                QDateTime referenceTime, QString locale) {
  // The new question is dropped here, with no answer created for it.
  if (activeId_) {
    presentActive();
    co_return;
  }
  if (!loaded_ || storageError_)
    throw AgentFailure(kStorageFailed, false);
  // The wire carries request ids in lower case and the answer must echo the id it was sent.
  const QString requestId = id.toLower();
  AgentRequest request;
  request.clientRequestId = requestId;
  request.transcript = question;
  request.referenceTime = instantFromDateTime(referenceTime);
  request.timeZone = referenceTime.timeZoneAbbreviation();
  // Seconds to minutes: 19800 gives 330, and -12600 gives -210.
  request.utcOffsetMinutes = referenceTime.offsetFromUtc() / 60;  // truncates toward zero
  request.locale = locale;

  AgentAnswer answer;
  answer.id = requestId;
  answer.request = std::move(request);
  answer.createdAt = answer.updatedAt = clock_.now();
  co_await start(std::move(answer), true, false);
}

void AgentAnswerController::startPending() {
  // The slot is emptied before the call, so a second call sends nothing. It is filled at the end
  // of start(), so a call made before submit() has finished does nothing.
  if (auto run = std::exchange(pendingStart_, nullptr))
    run();
}

QCoro::Task<void> AgentAnswerController::start(AgentAnswer answer, bool deferRequest,
                                               bool replayOnly) {
  Alive alive = alive_;
  // From here on, steps of an earlier run fail isCurrent() and leave the state alone.
  const std::uint64_t generation = ++generation_;
  const CancellationToken token;
  activeToken_ = token;
  activeId_ = answer.id;
  presentedId_ = answer.id;
  replayClearsText_ = replayOnly ? std::optional(generation) : std::nullopt;
  store(answer);
  try {
    // The answer reaches the disk before its request is sent; if that write fails, no request goes
    // out.
    co_await flush();
  } catch (const std::exception& error) {
    if (!*alive)
      co_return;
    log_.warning(QStringLiteral("agent answers write failed"), QString::fromUtf8(error.what()));
    answer.status = AnswerStatus::failed;
    answer.errorKey = kStorageFailed;
    store(answer);
    activeId_.reset();
    notify();
    co_return;
  }
  // A cancel or removal during the write has already settled the answer.
  if (!*alive || !isCurrent(generation, answer.id))
    co_return;
  notify();
  auto send = [this, answer, generation, token, replayOnly, alive] {
    // Checked again because a deferred request may be sent long after this point, when the run is
    // no longer current.
    if (*alive && isCurrent(generation, answer.id))
      detach(respond(answer, generation, token, replayOnly, alive), log_,
             QStringLiteral("agent request failed"));
  };
  if (deferRequest)
    pendingStart_ = std::move(send);
  else
    send();
}

// Runs one request to its end. The parameters are taken by value because the coroutine is detached
// and outlives its caller's variables.
QCoro::Task<void> AgentAnswerController::respond(AgentAnswer answer, std::uint64_t generation,
                                                 CancellationToken token, bool replayOnly,
                                                 Alive alive) {
  const QString id = answer.id;
  // C++ allows no co_await inside a catch block, so the failure is kept and handled after it.
  std::exception_ptr failure;
  try {
    if (!client_)
      throw AgentFailure(QStringLiteral("agentUnavailable"), false);
    AgentClient::EventHandler onEvent = [this, generation, id, alive](AgentEvent event) {
      return handleEvent(generation, id, std::move(event), alive);
    };
    co_await client_->respond(answer.request, token, std::move(onEvent), replayOnly);
    // The client returned without an error, yet no completed event settled the answer: the stream
    // broke off, and a replay may still fetch the rest.
    if (*alive && isCurrent(generation, id) && answers_.value(id).isRunning())
      throw AgentFailure(QStringLiteral("agentInterrupted"), true);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive)
    co_return;
  // After a cancel the run is no longer current, so the error that the cancel causes does not
  // overwrite the cancelled status.
  if (failure && isCurrent(generation, id))
    co_await failRun(generation, id, failure, alive);
  // Compares the generation alone: an action or no-action result has removed the answer, and the
  // active slot must still be released.
  if (*alive && generation_ == generation) {
    activeId_.reset();
    activeToken_.reset();
    notify();
  }
}

QCoro::Task<void> AgentAnswerController::failRun(std::uint64_t generation, QString id,
                                                 std::exception_ptr failure, Alive alive) {
  const FailureKey key = keyOf(failure);
  // Read afresh from the map, so text and sources that arrived before the failure are kept.
  AgentAnswer answer = answers_.value(id);
  answer.status = AnswerStatus::failed;
  answer.errorKey = key.errorKey;
  answer.recoverable = key.recoverable;
  answer.updatedAt = clock_.now();
  store(answer);
  if (generation_ == generation)
    activeId_.reset();
  try {
    co_await flush();
  } catch (const std::exception&) {
    if (!*alive)
      co_return;
    storageError_ = kStorageFailed;
  }
  if (*alive)
    notify();
}

QCoro::Task<void> AgentAnswerController::handleEvent(std::uint64_t generation, QString id,
                                                     AgentEvent event, Alive alive) {
  if (!*alive || !isCurrent(generation, id))
    co_return;
  // Works on a copy that is stored at the end; an event that throws midway leaves the stored
  // answer as it was.
  AgentAnswer answer = answers_.value(id);
  // Done at the first event and not in retry(), so the old text stays visible until the service
  // responds. An empty optional equals no generation.
  if (replayClearsText_ == generation) {
    // The replay sends the whole answer from its start: drop what the first attempt kept.
    replayClearsText_.reset();
    answer.text.clear();
    answer.sources.clear();
  }
  const Instant now = clock_.now();
  // Handled outside the visit because complete() has to be awaited, which the visitor's plain
  // lambdas cannot do.
  if (auto* completed = std::get_if<AgentCompleted>(&event)) {
    co_await complete(generation, std::move(answer), std::move(completed->result), alive);
    co_return;
  }
  std::visit(Overloaded{
                 [&](const AgentStarted& started) { answer.mode = started.mode; },
                 [&](const AgentTextDelta& delta) {
                   // Exactly 131072 units still fit; 131000 plus a delta of 100 makes 131100 and
                   // fails the run instead of cutting the text.
                   if (answer.text.size() + delta.delta.size() > agent_limits::kMaxTextLength)
                     throw AgentFormatException(QStringLiteral("Answer too large"));
                   answer.text += delta.delta;
                   answer.status = AnswerStatus::streaming;
                 },
                 [&](const AgentSourceFound& found) {
                   const bool known = std::any_of(
                       answer.sources.cbegin(), answer.sources.cend(),
                       [&](const AnswerSource& s) { return s.url == found.source.url; });
                   // Unlike text that is too long, a repeated url or a source past the limit is
                   // dropped silently and the run goes on.
                   if (!known && answer.sources.size() < agent_limits::kMaxSources)
                     answer.sources.append(found.source);
                 },
                 [](const AgentCompleted&) {},
             },
             event);
  answer.updatedAt = now;
  store(answer);
  schedulePersist();
  notify();
}

QCoro::Task<void> AgentAnswerController::complete(std::uint64_t generation, AgentAnswer answer,
                                                  AgentResult result, Alive alive) {
  const QString id = answer.id;
  // The question was a capture command: the handler takes it over, and the answer is then removed
  // so that it does not stay in the list.
  if (result.mode == agent_modes::action) {
    if (onAction_) {
      std::function<bool()> stillCurrent = [this, generation, id, alive] {
        return *alive && isCurrent(generation, id);
      };
      co_await onAction_(result.action.value_or(nlohmann::json::object()), id,
                         answer.request.transcript, std::move(stillCurrent));
    }
    // The handler may take long; if the user cancelled meanwhile, the cancelled answer stays.
    if (!*alive || !isCurrent(generation, id))
      co_return;
    co_await removeAfterResult(id, alive);
    co_return;
  }
  if (result.mode == agent_modes::noAction) {
    co_await removeAfterResult(id, alive);
    co_return;
  }
  answer.mode = result.mode;
  // The result's text replaces the streamed pieces and is not added to them.
  answer.text = result.text;
  answer.sources = result.sources;
  answer.status = AnswerStatus::completed;
  answer.errorKey.reset();
  answer.recoverable = false;
  answer.updatedAt = clock_.now();
  store(answer);
  co_await flush();
  if (!*alive || !isCurrent(generation, id))
    co_return;
  activeId_.reset();
  notify();
  // Called last, when the answer is on disk and the active slot is free, so the handler sees a
  // finished run.
  if (onCompleted_)
    onCompleted_(answer);
}

QCoro::Task<void> AgentAnswerController::removeAfterResult(QString id, Alive alive) {
  // With the answer gone, respond() does not take the finished run for an interrupted one.
  answers_.remove(id);
  if (presentedId_ == id)
    presentedId_.reset();
  activeId_.reset();
  co_await flush();
  if (*alive)
    notify();
}

// ---- user operations ----

QCoro::Task<void> AgentAnswerController::cancel() {
  Alive alive = alive_;
  // A request that is still deferred must not go out after the cancel.
  pendingStart_ = nullptr;
  const std::optional<QString> active = activeId_;
  // Raised before the token is cancelled, so whatever the cancel wakes already finds its run
  // outdated.
  ++generation_;
  if (activeToken_)
    std::exchange(activeToken_, std::nullopt)->cancel();
  activeId_.reset();
  if (active && answers_.contains(*active)) {
    AgentAnswer answer = answers_.value(*active);
    answer.status = AnswerStatus::cancelled;
    answer.errorKey = QStringLiteral("agentCancelled");
    // Lets the same request be replayed later through retry() with `recover`.
    answer.recoverable = true;
    answer.updatedAt = clock_.now();
    store(answer);
    co_await flush();
  }
  if (*alive)
    notify();
}

QCoro::Task<void> AgentAnswerController::retry(QString id, bool recover) {
  // Returns silently where submit() throws or presents the running answer.
  if (activeId_ || !loaded_ || storageError_ || !answers_.contains(id))
    co_return;
  AgentAnswer answer = answers_.value(id);
  if (answer.status != AnswerStatus::failed && answer.status != AnswerStatus::cancelled)
    co_return;
  if (!recover) {
    // Only the request gets a new id; the answer keeps its own, so it stays the same item in the
    // list and the file. A replay keeps the request id and, for now, the text.
    answer.request = answer.request.withId(newRequestId_());
    answer.text.clear();
    answer.sources.clear();
  }
  answer.status = AnswerStatus::pending;
  answer.errorKey.reset();
  answer.recoverable = false;
  answer.updatedAt = clock_.now();
  co_await start(std::move(answer), false, recover);
}

QCoro::Task<void> AgentAnswerController::remove(QString id) {
  Alive alive = alive_;
  // The running request is stopped first; otherwise the active id would point at a removed answer.
  if (activeId_ == id)
    co_await cancel();
  if (!*alive)
    co_return;
  answers_.remove(id);
  if (selectedId_ == id)
    selectedId_.reset();
  if (presentedId_ == id)
    presentedId_.reset();
  co_await flush();
  if (*alive)
    notify();
}

void AgentAnswerController::present(const QString& id) {
  if (!answers_.contains(id))
    return;
  presentedId_ = id;
  notify();
}

void AgentAnswerController::presentActive() {
  if (activeId_)
    present(*activeId_);
}

void AgentAnswerController::hide() {
  presentedId_.reset();
  notify();
}

void AgentAnswerController::select(std::optional<QString> id) {
  // The id is not checked against the map; selected() gives nothing for an unknown one.
  selectedId_ = std::move(id);
  notify();
}

QCoro::Task<void> AgentAnswerController::saveAsRecord(QString id) {
  const std::optional<AgentAnswer> answer = byId(id);
  if (!answer || answer->status != AnswerStatus::completed || !entries_)
    co_return;
  const QString source = QStringLiteral("agentAnswer");
  // Saving the same answer twice creates one entry, found by the source name and answer id.
  if (entries_->hasEntry(source, answer->id))
    co_return;
  // Question "Q", answer "A" and one source give "Q", a blank line, "A", a blank line and "-
  // title: url".
  QString text = answer->request.transcript + QStringLiteral("\n\n") + answer->text;
  if (!answer->sources.isEmpty()) {
    QStringList lines;
    for (const AnswerSource& s : answer->sources)
      lines << QStringLiteral("- ") + s.title + QStringLiteral(": ") + s.url;
    text += QStringLiteral("\n\n") + lines.join(u'\n');
  }
  co_await entries_->createEntry(answer->id, text, source, answer->id);
}

QCoro::Task<void> AgentAnswerController::dispose() {
  Alive alive = alive_;
  co_await cancel();
  if (!*alive)
    co_return;
  // Set after the cancel, so listeners still hear of that change; from here on notify() is silent
  // and no run counts as current.
  disposed_ = true;
  persistTimer_.cancel();
  persistPending_ = false;
  co_await flush();
}

}  // namespace orvane
