/*
 * Keeps the current overlay state with the live preview text, level and elapsed time, and sends
 * the port a complete presentation when one of them changes while the overlay is visible; the
 * level has a port call of its own. show() is the central path: it replaces the state, restarts or
 * drops the auto-hide timer, updates the port and then signals the change. User actions come back
 * as port events and go to the handlers, which decide what follows; only a move is dealt with
 * here, by saving the position.
 */
#include "core/src/orchestration/overlay_controller.h"

#include <cmath>

#include "core/src/orchestration/overloaded.h"
#include "core/src/ports/overlay_level.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.orchestration"));

// restoreOrigin() reads and onPortEvent() writes under this one key, so the two cannot drift
// apart.
QString originKey() {
  return settings_registry::overlayOrigin.name;
}

QString formatCoordinate(double value) {
  QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
  // "inf" and "nan" contain no point either; the finite test keeps ".0" from being added to them.
  const bool whole = std::isfinite(value) && !text.contains(u'.');
  return whole ? text + QStringLiteral(".0") : text;
}

// The fields of a presentation that follow from the overlay state alone.
OverlayPresentation presentationOf(const OverlayState& state, const LocalizedLookup& lookup) {
  OverlayPresentation p;
  p.text = displayText(state, lookup);
  // There is no catch-all case, so a new overlay state does not compile until its mode is chosen
  // here.
  std::visit(Overloaded{
                 [&](const OverlayHidden&) { p.mode = OverlayMode::hidden; },
                 [&](const OverlayListening& s) {
                   p.mode = OverlayMode::listening;
                   p.recordingMode = s.mode;
                 },
                 [&](const OverlayPaused&) {
                   p.mode = OverlayMode::paused;
                   p.recordingMode = RecordingMode::multiSpeaker;
                 },
                 [&](const OverlayProcessing& s) {
                   p.mode = OverlayMode::processing;
                   p.recordingMode = s.mode;
                 },
                 [&](const OverlayDraft&) {
                   p.mode = OverlayMode::draft;
                   p.recordingMode = RecordingMode::singleSpeaker;
                 },
                 [&](const OverlayInserted& s) {
                   p.mode = OverlayMode::inserted;
                   // The notice is split in two: its title goes here, while its detail is already
                   // in p.text through displayText().
                   if (s.notice)
                     p.title = s.notice->title.resolve(lookup);
                 },
                 [&](const OverlayCaptureCompleted& s) {
                   // Capture completion has no mode of its own; it is shown as inserted, with the
                   // completion data added.
                   p.mode = OverlayMode::inserted;
                   p.recordingMode = RecordingMode::singleSpeaker;
                   // The state holds its payload by shared pointer, which may be null; the
                   // presentation gets its own copy.
                   if (s.completion)
                     p.captureCompletion = *s.completion;
                 },
                 [&](const OverlayFailed&) { p.mode = OverlayMode::failed; },
                 [&](const OverlayAnswer& s) {
                   p.mode = OverlayMode::answer;
                   if (s.answer)
                     p.answer = *s.answer;
                 },
             },
             state);
  return p;
}

}  // namespace

OverlayController::OverlayController(OverlayPort& port, Scheduler& scheduler,
                                     LocalizedLookup lookup, Handlers handlers,
                                     SettingsStore* settings, QObject* parent)
    : QObject(parent),
      port_(port),
      scheduler_(scheduler),
      lookup_(std::move(lookup)),
      handlers_(std::move(handlers)),
      settings_(settings) {
  portEvents_ = connect(&port_, &OverlayPort::eventOccurred, this,
                        [this](const OverlayEvent& event) { onPortEvent(event); });
}

OverlayController::~OverlayController() {
  // Cuts the connection before the members the event handler uses are destroyed; the QObject base
  // would do so only afterwards. After dispose() it has no further effect.
  disconnect(portEvents_);
}

void OverlayController::show(OverlayState state) {
  state_ = std::move(state);
  // The timer of the previous state must go first. Otherwise a recording started 1000 ms after a
  // failure would have the auto-hide handler called on it 800 ms later.
  autoHide_.cancel();
  // Why a run ended without its usual result, for the user's log: the message key only, as a
  // literal message may quote a service's text.
  if (const auto* failed = std::get_if<OverlayFailed>(&state_))
    kLog.info(QStringLiteral("overlay shows a failure: ") +
              failed->message.messageKey.value_or(QStringLiteral("(literal message)")));
  // A notice about a recording (it stopped, it goes on from another microphone), by its key.
  std::optional<LocalizedMessage> notice;
  if (const auto* listening = std::get_if<OverlayListening>(&state_))
    notice = listening->notice;
  else if (const auto* processing = std::get_if<OverlayProcessing>(&state_))
    notice = processing->message;
  // Notices without a key are literal text and are left out of the log.
  if (notice && notice->messageKey)
    kLog.info(QStringLiteral("overlay shows a notice: ") + *notice->messageKey);
  if (std::holds_alternative<OverlayHidden>(state_)) {
    // Cleared only on hiding, so the next recording does not open with old words, while a change
    // between visible states, such as listening to processing, keeps them.
    previewText_.clear();
    hidePort();
  } else {
    present();
  }
  if (isTerminal(state_))
    autoHide_.arm(scheduler_.after(kAutoHideDelay, [this] { autoHideFired(); }));
  // Signalled last, when the state, port and timer are already up to date, so a listener that
  // calls show() or hide() does not interrupt a half-finished change.
  if (!closed_)
    emit stateChanged(state_);
}

void OverlayController::hide() {
  autoHide_.cancel();
  // When already hidden, the port is told again but no stateChanged follows, so listeners see no
  // repeated hidden state.
  if (std::holds_alternative<OverlayHidden>(state_)) {
    previewText_.clear();
    hidePort();
    return;
  }
  show(OverlayHidden{});
}

void OverlayController::cancelHideTask() {
  // The state itself stays, so a terminal state then remains visible until the next show() or
  // hide().
  autoHide_.cancel();
}

void OverlayController::setPreviewText(const QString& text) {
  if (text == previewText_)
    return;
  previewText_ = text;
  // While hidden the text is only stored; the next visible state sends it, unless another hide
  // clears it first.
  if (!std::holds_alternative<OverlayHidden>(state_))
    present();
}

void OverlayController::setLevel(double level) {
  const double clamped = clampOverlayLevel(level);
  // Compared after clamping, so 1.7 followed by 1.2 sends 1 only once. Mapping NaN to 0 matters
  // here too, since NaN equals nothing and would be sent every time.
  if (clamped == level_)
    return;
  level_ = clamped;
  detach(port_.setLevel(clamped), kLog, QStringLiteral("overlay level failed"));
}

// Hiding does not reset the elapsed time or the level, unlike the preview text, so the next
// presentation carries the last values until they are set anew.
void OverlayController::setElapsed(Duration elapsed) {
  if (elapsed == elapsed_)
    return;
  elapsed_ = elapsed;
  if (!std::holds_alternative<OverlayHidden>(state_))
    present();
}

QCoro::Task<void> OverlayController::restoreOrigin() {
  if (!settings_)
    co_return;
  const std::optional<OverlayOrigin> origin = parseOrigin(settings_->getString(originKey()));
  // A missing or unreadable position still reaches the port, as none; only without a settings
  // store is the port not called.
  co_await port_.setOrigin(origin);
}

QString OverlayController::formatOrigin(OverlayOrigin origin) {
  return formatCoordinate(origin.x) + u',' + formatCoordinate(origin.y);
}

std::optional<OverlayOrigin> OverlayController::parseOrigin(const std::optional<QString>& text) {
  if (!text)
    return std::nullopt;
  // QString converts numbers in the C locale, with a point for decimals on every system, so a
  // comma can only be the separator. "1,2,3" has three parts and is refused.
  const QStringList parts = text->split(u',');
  if (parts.size() != 2)
    return std::nullopt;
  double values[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    bool ok = false;
    values[i] = parts[i].trimmed().toDouble(&ok);
    // A stored "nan" or "inf" would put the overlay nowhere.
    if (!ok || !std::isfinite(values[i]))
      return std::nullopt;
  }
  return OverlayOrigin{values[0], values[1]};
}

QCoro::Task<void> OverlayController::dispose() {
  // A QCoro task starts when called, and nothing here suspends, so all of this has taken effect by
  // the time the caller gets the task.
  autoHide_.cancel();
  disconnect(portEvents_);
  closed_ = true;
  co_return;
}

// Builds the whole presentation each time and resolves localized texts again. The port call is
// detached, so callers do not wait for it.
void OverlayController::present() {
  OverlayPresentation presentation = presentationOf(state_, lookup_);
  presentation.previewText = previewText_;
  // A notice about a running recording is shown where its live words go: there a sentence has
  // room.
  if (const auto* listening = std::get_if<OverlayListening>(&state_);
      listening && listening->notice)
    presentation.previewText = presentation.text;
  presentation.level = level_;
  presentation.elapsed = elapsed_;
  detach(port_.present(std::move(presentation)), kLog, QStringLiteral("overlay present failed"));
}

void OverlayController::hidePort() {
  detach(port_.hide(), kLog, QStringLiteral("overlay hide failed"));
}

void OverlayController::onPortEvent(const OverlayEvent& event) {
  // Handlers are optional, and calling an empty std::function throws. Those that take an argument
  // make the same check in their own case below.
  const auto call = [](const std::function<void()>& handler) {
    if (handler)
      handler();
  };
  std::visit(Overloaded{
                 [&](const OverlayMoved& moved) {
                   if (settings_)
                     settings_->setString(originKey(), formatOrigin(moved.origin));
                 },
                 [&](const OverlayFinishRequested&) { call(handlers_.finishRequested); },
                 [&](const OverlayTogglePauseRequested&) { call(handlers_.togglePauseRequested); },
                 [&](const OverlayCancelRequested&) { call(handlers_.cancelRequested); },
                 [&](const OverlayDismissRequested&) { call(handlers_.dismissRequested); },
                 [&](const OverlayAnswerAction& action) {
                   if (handlers_.answerAction)
                     handlers_.answerAction(action);
                 },
                 [&](const OverlayFrameChanged& changed) {
                   if (handlers_.frameChanged)
                     handlers_.frameChanged(changed.frame);
                 },
             },
             event);
}

void OverlayController::autoHideFired() {
  // The slot is emptied before the handler runs, so a timer armed by a show() inside the handler
  // is not cancelled afterwards. The state is not changed here: the overlay goes away when the
  // handler calls hide().
  autoHide_.cancel();
  if (handlers_.autoHide)
    handlers_.autoHide();
}

}  // namespace orvane
