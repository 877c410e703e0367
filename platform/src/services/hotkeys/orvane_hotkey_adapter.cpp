/*
 * Judges requested chords, grabs the keyed ones and keeps a single keyboard monitor in step with
 * the resulting table and with key capture. apply() replaces the table, then syncMonitor() builds,
 * updates or drops the monitor, and health() is derived from both. Capture uses the same monitor
 * and, where grabs exist, holds the whole keyboard as well. A broken monitor is rebuilt by
 * recover(), which is reached from the loss notice, the watchdog or a wake-up. Work that could
 * destroy the monitor from inside its own callback is put off through the scheduler.
 */
#include "platform/src/services/hotkeys/orvane_hotkey_adapter.h"

#include "platform/src/hotkeys/shortcut_validator.h"
#include "platform/src/keys/key_table.h"
#include "platform/src/os/input_monitoring_access.h"
#include "platform/src/os/native_preferences.h"

namespace orvane::platform {

namespace {

using engine::EncodableList;
using engine::EncodableMap;

const QString kRegistered = QStringLiteral("registered");
const QString kUnsupportedShape = QStringLiteral("unsupportedShape");
const QString kConflict = QStringLiteral("conflict");

// The right-Alt tap: the one modifier-only chord the application asks for on Linux.
constexpr std::int64_t kRightAltCode = 61;

struct WireModifier {
  QLatin1String name;
  ModifierKey key;
};
// Read in both directions: wire names to modifiers for requests, and modifiers to wire names for
// capture events. The order of the entries is the order of names in a capture event, so moving one
// changes what the channel carries.
constexpr WireModifier kWireModifiers[] = {{QLatin1String("control"), ModifierKey::control},
                                           {QLatin1String("alt"), ModifierKey::option},
                                           {QLatin1String("shift"), ModifierKey::shift},
                                           {QLatin1String("meta"), ModifierKey::command}};

QString detailFor(ShortcutValidationErrorKind kind) {
  switch (kind) {
    case ShortcutValidationErrorKind::reserved:
      return QStringLiteral("reserved_chord");
    case ShortcutValidationErrorKind::needsModifier:
      return QStringLiteral("needs_modifier");
    case ShortcutValidationErrorKind::tooManyKeys:
      return QStringLiteral("too_many_keys");
    default:
      return QStringLiteral("unsupported_key");
  }
}

OrvaneBindingResolution refused(const QString& intent, const QString& status,
                                const QString& detail) {
  return {intent, status, detail, std::nullopt};
}

}  // namespace

// A single unknown name refuses the whole list, so a chord is never built with a modifier missing.
// An empty list gives an empty set, which is a valid answer and differs from none.
std::optional<ModifierSet> modifiersFromWire(const QStringList& names) {
  ModifierSet set;
  for (const QString& name : names) {
    const auto* found = std::find_if(std::begin(kWireModifiers), std::end(kWireModifiers),
                                     [&](const WireModifier& m) { return m.name == name; });
    if (found == std::end(kWireModifiers))
      return std::nullopt;
    set.insert(found->key);
  }
  return set;
}

EncodableMap captureEventWire(const ShortcutCaptureEvent& event) {
  EncodableList modifiers;
  // Walking the table rather than the set fixes the order: a chord with shift and control held
  // gives "control", "shift", whichever was pressed first.
  for (const WireModifier& modifier : kWireModifiers) {
    if (event.modifiers.contains(modifier.key))
      modifiers.emplace_back(QString(modifier.name));
  }
  EncodableMap map{{QStringLiteral("kind"), toWireName(event.kind)},
                   {QStringLiteral("modifiers"), std::move(modifiers)},
                   {QStringLiteral("isRepeat"), event.isRepeat}};
  if (event.key)
    map.insert(QStringLiteral("key"),
               event.key->logicalCode().value_or(QStringLiteral("Unidentified")));
  return map;
}

OrvaneHotkeyAdapter::OrvaneHotkeyAdapter(NativePreferences& preferences, OrvaneHostKind host,
                                         const InputMonitoringAccess& access,
                                         KeyboardTapFactory makeTap, KeyboardGrabs* grabs,
                                         Scheduler& scheduler, const Clock& clock,
                                         std::unique_ptr<SessionWake> wake)
    : preferences_(preferences),
      host_(host),
      access_(access),
      makeTap_(std::move(makeTap)),
      grabs_(grabs),
      scheduler_(scheduler),
      clock_(clock),
      wake_(std::move(wake)) {}

// dropMonitor() cancels the watchdog and the pending recovery but not the pending sync, so that
// one is cancelled here; its task holds a bare pointer to this object.
OrvaneHotkeyAdapter::~OrvaneHotkeyAdapter() {
  pendingSync_.cancel();
  dropMonitor();
}

OrvaneHotkeyGate OrvaneHotkeyAdapter::gate() const {
  return OrvaneHotkeyGate::current(preferences_, host_, access_);
}

// The checks run from the shape of the request to the state of the system, and the first failure
// is the answer: intent, key, modifiers, chord rules, gate, then duplicates. A malformed request
// is therefore reported as unsupportedShape even while the gate is closed. It changes no state, so
// the caller must collect the registered chords and pass them in.
OrvaneBindingResolution OrvaneHotkeyAdapter::resolve(const OrvaneBindingRequest& request,
                                                     const OrvaneHotkeyGate& gate,
                                                     const QList<Chord>& registeredEarlier) {
  const auto intent = fromWireName<ShortcutIntent>(request.intent);
  if (!intent)
    return refused(request.intent, kUnsupportedShape, QStringLiteral("unknown_intent"));

  std::optional<Chord> chord;
  if (request.key == u"AltRight") {
    // The application seeds the right-Alt tap as its dictation shortcut on Linux.
    if (!request.modifiers || !request.modifiers->isEmpty())
      return refused(request.intent, kUnsupportedShape, QStringLiteral("unmapped_key"));
    chord = Chord::singleModifier(kRightAltCode);
  } else {
    const auto code = KeyTable::ordinaryVirtualKeyCode(request.key);
    if (!code)
      return refused(request.intent, kUnsupportedShape, QStringLiteral("unmapped_key"));
    const auto modifiers = request.modifiers ? modifiersFromWire(*request.modifiers) : std::nullopt;
    if (!modifiers)
      return refused(request.intent, kUnsupportedShape, QStringLiteral("unknown_modifier"));
    chord = Chord::keyed(*code, *modifiers);
  }

  // The empty table keeps the bindings installed at the moment out of the judgement, since apply()
  // replaces them all. Clashes within the call are found by the duplicate check below.
  if (const auto error = ShortcutValidator::validate(*chord, *intent, BindingTable{},
                                                     ShortcutPolicy::linuxDefault()))
    return refused(request.intent, kUnsupportedShape, detailFor(error->kind));
  if (!gate.isOpen())
    return refused(request.intent, QStringLiteral("permissionDenied"), gate.blockedDetail);
  if (registeredEarlier.contains(*chord))
    return refused(request.intent, kConflict, QStringLiteral("duplicate_chord"));
  return {request.intent, kRegistered, std::nullopt, std::pair{*intent, *chord}};
}

// Works in stages that depend on their order: judge every request, grab the keyed chords, build
// the table from what is left, synchronise the monitor, then report. The gate is read once, so all
// requests of a call are judged against the same permission state.
QList<EncodableMap> OrvaneHotkeyAdapter::apply(const QList<OrvaneBindingRequest>& requests) {
  const OrvaneHotkeyGate currentGate = gate();
  QList<OrvaneBindingResolution> resolutions;
  QList<Chord> registered;
  for (const OrvaneBindingRequest& request : requests) {
    OrvaneBindingResolution resolution = resolve(request, currentGate, registered);
    // The chord counts as taken before any grab is tried. If two requests ask for the same keyed
    // chord and another client holds it, the first ends as os_conflict and the second stays
    // duplicate_chord.
    if (resolution.binding)
      registered << resolution.binding->second;
    resolutions << std::move(resolution);
  }

  // Keyed chords must be swallowed: one whose grab another client holds cannot work as the
  // user expects, so it is refused rather than watched.
  if (grabs_ != nullptr) {
    // Grab results come back by position in the keyed list, so this list leads back to the
    // request. With a modifier-only chord at 0, keyed chords at 1 and 3 and a refusal at 2, it
    // holds 1 and 3, and a conflict in slot 1 refuses request 3.
    QList<int> keyedIndexes;
    QList<Chord> keyed;
    for (int index = 0; index < resolutions.size(); ++index) {
      const auto& binding = resolutions[index].binding;
      if (binding && binding->second.kind() == ChordKind::keyed) {
        keyedIndexes << index;
        keyed << binding->second;
      }
    }
    const QList<ChordGrabResult> grabbed = grabs_->grabChords(keyed);
    for (int slot = 0; slot < keyedIndexes.size(); ++slot) {
      if (slot < grabbed.size() && grabbed[slot] == ChordGrabResult::conflict) {
        OrvaneBindingResolution& resolution = resolutions[keyedIndexes[slot]];
        log_.warning(QStringLiteral("another client holds the chord of %1").arg(resolution.intent));
        // The refusal carries no binding, which is what keeps the chord out of the table built
        // below.
        resolution = refused(resolution.intent, kConflict, QStringLiteral("os_conflict"));
      }
    }
  }

  table_ = BindingTable{};
  for (const OrvaneBindingResolution& resolution : resolutions) {
    if (resolution.binding)
      table_[resolution.binding->first] = {resolution.binding->second, TriggerMode::toggle};
  }
  syncMonitor();
  emitHealthIfChanged();

  // One line per registration, so a user's log (and a test of the running program) shows when
  // the global shortcuts took effect and which were refused.
  QStringList outcomes;
  for (const OrvaneBindingResolution& resolution : resolutions)
    outcomes << resolution.intent + u'=' + resolution.status;
  log_.info(QStringLiteral("global shortcuts applied: ") + outcomes.join(QStringLiteral(", ")));

  QList<EncodableMap> answers;
  for (const OrvaneBindingResolution& resolution : resolutions) {
    EncodableMap answer{{QStringLiteral("intent"), resolution.intent},
                        {QStringLiteral("status"), resolution.status}};
    if (resolution.detail)
      answer.insert(QStringLiteral("detail"), *resolution.detail);
    answers << answer;
  }
  return answers;
}

// The monitor is not told of the change here. The next syncMonitor() sees no binding and drops it,
// unless a capture still needs it.
void OrvaneHotkeyAdapter::installEmptyTable() {
  table_ = BindingTable{};
  if (grabs_ != nullptr)
    grabs_->releaseChords();
}

// May be called at any time to bring the monitor in line with the table and the capturing flag. An
// existing monitor just receives the table, and the gate is asked when a new one has to be built.
// Callers must set table_ and isCapturing_ first, and must expect monitor_ to be null afterwards.
void OrvaneHotkeyAdapter::syncMonitor() {
  const bool wanted = table_.hasAnyBinding() || isCapturing_;
  if (!wanted) {
    dropMonitor();
    return;
  }
  if (monitor_) {
    monitor_->apply(table_);
    return;
  }
  if (!gate().isOpen()) {
    dropMonitor();
    return;
  }
  // The guarded pointer turns to null when the adapter is destroyed, so a late trigger is dropped
  // instead of reaching a dead object.
  QPointer<OrvaneHotkeyAdapter> self(this);
  monitor_ = std::make_unique<ShortcutMonitor>(
      table_,
      [self](ShortcutIntent intent, std::int64_t timestampMs) {
        if (self)
          emit self->triggered(toWireName(intent), timestampMs);
      },
      makeTap_, scheduler_, clock_);
  monitor_->start();
  if (monitor_->isRunning())
    log_.info(QStringLiteral("the keyboard watch started; shortcuts fire after its warm-up"));
  if (monitor_->reportsLoss()) {
    // The tap tells of its loss: the watch is built again then, not polled at rest. The
    // notice comes from within the monitor, which must not be destroyed under it.
    monitor_->setLossCallback(
        [this] { pendingRecovery_.arm(scheduler_.after(Millis(0), [this] { recover(); })); });
    return;
  }
  // A monitor that cannot report its own loss is polled instead. The check for a null monitor
  // matters because recover() may leave none behind when the gate has closed.
  watchdog_.arm(scheduler_.periodic(kWatchdogPeriod, [this] {
    if (monitor_ && !monitor_->ensureHealthy())
      recover();
  }));
}

// Cancels the timed tasks before the monitor goes, as they would act on it. The keyboard is
// released even when there is no monitor. Chord grabs are released just when the table is empty,
// so a monitor dropped because of a closed gate leaves the grabs of a filled table in place.
void OrvaneHotkeyAdapter::dropMonitor() {
  watchdog_.cancel();
  pendingRecovery_.cancel();
  if (keyboardGrabbed_ && grabs_ != nullptr)
    grabs_->releaseKeyboard();
  keyboardGrabbed_ = false;
  if (!monitor_)
    return;
  monitor_->stop();
  monitor_.reset();
  if (grabs_ != nullptr && !table_.hasAnyBinding())
    grabs_->releaseChords();
}

// An intent is healthy when the monitor runs and the intent has a chord. With voiceInput alone
// bound and the monitor running, voiceInput is true and the other intents are false; with the
// monitor stopped, all are false.
EncodableMap OrvaneHotkeyAdapter::health() const {
  const bool running = monitor_ && monitor_->isRunning();
  EncodableMap health;
  // All three intents: the application reads a missing one as unhealthy and would register
  // again and again.
  for (const ShortcutIntent intent : wireValues<ShortcutIntent>())
    health.insert(toWireName(intent), running && table_[intent].chord.has_value());
  return health;
}

void OrvaneHotkeyAdapter::emitHealthIfChanged() {
  const EncodableMap current = health();
  // lastHealth_ starts without a value, which equals no map, so the first call always sends.
  if (lastHealth_ == current)
    return;
  lastHealth_ = current;
  emit healthChanged(current);
}

// Ends an earlier capture first, so a second start begins anew. The flag has to be set before the
// second syncMonitor(), because with an empty table it is the one reason to build a monitor. The
// keyboard is grabbed after the monitor exists, and a grab still held from the earlier capture is
// kept rather than taken again.
void OrvaneHotkeyAdapter::startCapture() {
  isCapturing_ = false;
  if (monitor_)
    monitor_->endCapture();
  syncMonitor();
  const OrvaneHotkeyGate currentGate = gate();
  if (!currentGate.isOpen()) {
    log_.warning(QStringLiteral("hotkeyStartCapture ignored: the hot-key gate is closed (%1)")
                     .arg(currentGate.blockedDetail));
    return;
  }
  isCapturing_ = true;
  syncMonitor();
  if (!monitor_) {
    isCapturing_ = false;
    return;
  }
  if (grabs_ != nullptr && !keyboardGrabbed_) {
    keyboardGrabbed_ = grabs_->grabKeyboard();
    if (!keyboardGrabbed_) {
      // Another client holds the keyboard: the keys would reach it, so there is no capture.
      // The application's capture ends on the cancel.
      isCapturing_ = false;
      // With the flag already cleared, this drops a monitor that was built for the capture alone
      // and keeps one that serves bindings.
      syncMonitor();
      EncodableMap cancelled = captureEventWire({ShortcutCaptureEventKind::cancelled});
      cancelled.insert(QStringLiteral("reason"), QStringLiteral("keyboardBusy"));
      emit captureEvent(cancelled);
      return;
    }
  }
  beginMonitorCapture();
}

// Needs a monitor; each caller checks for one. Key events are passed on while the capturing flag
// is set, so events that arrive after stopCapture() are dropped.
void OrvaneHotkeyAdapter::beginMonitorCapture() {
  QPointer<OrvaneHotkeyAdapter> self(this);
  monitor_->beginCapture(
      [self](const ShortcutCaptureOutcome& outcome) {
        if (self)
          self->onCaptureOutcome(outcome);
      },
      [self](const ShortcutCaptureEvent& event) {
        if (self && self->isCapturing_)
          emit self->captureEvent(captureEventWire(event));
      });
}

// A cancel ends the capture and frees the keyboard at once, but leaves the monitor to the
// scheduled sync. Other outcomes, a finished chord as well as a rejected one, start the next round
// of the same capture and change no binding.
void OrvaneHotkeyAdapter::onCaptureOutcome(const ShortcutCaptureOutcome& outcome) {
  if (!isCapturing_)
    return;
  if (std::holds_alternative<ShortcutCaptureCancelled>(outcome)) {
    isCapturing_ = false;
    if (keyboardGrabbed_ && grabs_ != nullptr)
      grabs_->releaseKeyboard();
    keyboardGrabbed_ = false;
    // Not from inside the monitor's own event handling: it may be torn down.
    pendingSync_.arm(scheduler_.after(Millis(0), [this] {
      pendingSync_.cancel();
      syncMonitor();
    }));
    return;
  }
  // The application builds its chord from the key events; the capture simply goes on.
  if (monitor_)
    beginMonitorCapture();
}

// A monitor that ran for the capture alone stays until the next syncMonitor(), which the caller
// has to request.
void OrvaneHotkeyAdapter::stopCapture() {
  isCapturing_ = false;
  if (monitor_)
    monitor_->endCapture();
  if (keyboardGrabbed_ && grabs_ != nullptr)
    grabs_->releaseKeyboard();
  keyboardGrabbed_ = false;
}

// Meant to be called once: a second call would connect a second handler. Health is checked after
// the recovery so that a failed rebuild is reported too.
void OrvaneHotkeyAdapter::observeSessionChanges() {
  if (wake_)
    connect(wake_.get(), &SessionWake::woke, this, [this] {
      if (monitor_ && !monitor_->ensureHealthy())
        recover();
      emitHealthIfChanged();
    });
}

// Takes the monitor down directly instead of through dropMonitor(), which would release the
// keyboard grab that a running capture still needs. A new monitor knows nothing of the capture, so
// it is started again when one was under way. When the gate has closed meanwhile, syncMonitor()
// builds nothing and the health sent at the end turns false.
void OrvaneHotkeyAdapter::recover() {
  if (!monitor_)
    return;
  log_.warning(QStringLiteral("the keyboard watch stopped working; building it again"));
  const bool wasCapturing = isCapturing_;
  monitor_->stop();
  monitor_.reset();
  watchdog_.cancel();
  pendingRecovery_.cancel();
  syncMonitor();
  if (wasCapturing && monitor_)
    beginMonitorCapture();
  emitHealthIfChanged();
}

}  // namespace orvane::platform
