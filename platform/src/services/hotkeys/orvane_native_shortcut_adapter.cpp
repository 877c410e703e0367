/*
 * Keeps the shortcut table that is loaded from and saved to the preferences, and runs one monitor
 * for it and for chord capture. Callers name chords by reference strings, which this object hands
 * out and resolves again. An edit goes through validation, the table, persist(), syncMonitor() and
 * then the signals, and a captured chord takes the same path with its synchronisation queued.
 * Changed preferences and session wake-ups come in from outside and end in the same syncMonitor().
 * The kill switch, a modifier held at launch and the gate can each keep the monitor from existing.
 */
#include "platform/src/services/hotkeys/orvane_native_shortcut_adapter.h"

#include <QPointer>

#include "platform/src/channel/orvane_display_token_wire.h"
#include "platform/src/hotkeys/chord_display.h"
#include "platform/src/hotkeys/shortcut_validator.h"
#include "platform/src/os/native_preferences.h"
#include "platform/src/services/hotkeys/orvane_hotkey_adapter.h"

namespace orvane::platform {

namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

struct Preset {
  QLatin1String ref;
  Chord chord;
};

// The references are fixed words, unlike the numbered ones made by ref(), so a caller can name a
// preset without having asked for its options first.
const Preset kPresets[] = {
    {QLatin1String("preset:fnSpace"), Chord::fnSpace()},
    {QLatin1String("preset:fnAlone"), Chord::fnAlone()},
    {QLatin1String("preset:fnShift"), Chord::fnShift()},
    {QLatin1String("preset:optionSpace"), Chord::optionSpace()},
    {QLatin1String("preset:optionShiftSpace"), Chord::optionShiftSpace()},
};

QList<Chord> presetChoices(ShortcutIntent intent) {
  switch (intent) {
    case ShortcutIntent::voiceInput:
      return {Chord::fnAlone(), Chord::optionSpace()};
    case ShortcutIntent::meeting:
      return {Chord::fnShift(), Chord::optionShiftSpace()};
    case ShortcutIntent::quickCapture:
      return {Chord::fnSpace()};
  }
  return {};
}

EncodableMap tokenWire(const KeyCapLabel& label) {
  if (const auto* literal = std::get_if<key_cap::Literal>(&label))
    return display_token_wire::literal(literal->text);
  if (const auto* key = std::get_if<key_cap::LocalizationKey>(&label))
    return display_token_wire::localizationKey(key->key);
  if (const auto* modifier = std::get_if<key_cap::ModifierSymbol>(&label))
    return display_token_wire::modifierSymbol(toWireName(modifier->modifier));
  // std::get throws when the label holds another alternative, so a new kind of label needs its own
  // branch above this line.
  return display_token_wire::unresolved(std::get<key_cap::Unresolved>(label).virtualKeyCode);
}

ShortcutIntent intentOf(const QString& name) {
  // The channel checked the name; an unknown one would be a caller's fault.
  return fromWireName<ShortcutIntent>(name).value_or(ShortcutIntent::voiceInput);
}

}  // namespace

OrvaneNativeShortcutAdapter::OrvaneNativeShortcutAdapter(
    NativePreferences& preferences, bool launchModifierHeld, ShortcutMonitorFactory monitorFactory,
    GateCheck gate, const KeyboardLayout* layout, std::unique_ptr<SessionWake> wake)
    : preferences_(preferences),
      launchModifierHeld_(launchModifierHeld),
      monitorFactory_(std::move(monitorFactory)),
      gate_(std::move(gate)),
      layout_(layout),
      wake_(std::move(wake)) {
  // The table has to be loaded before syncMonitor(), which decides from it whether a monitor is
  // wanted. Recording the health here makes it the baseline: healthChanged is first sent when the
  // health departs from what it was at construction.
  const auto loaded = ShortcutBindingStore::load(preferences_, ShortcutPolicy::macOSDefault());
  table_ = loaded.table;
  origin_ = loaded.origin;
  shadowDocument_ = storedDocument();
  for (const Preset& preset : kPresets) {
    refsByChord_.insert(preset.chord, preset.ref);
    chordsByRef_.insert(preset.ref, preset.chord);
  }
  syncMonitor();
  lastHealth_ = health();
  // Queued, so a change is handled after the code that wrote the preference has returned,
  // including a write made by persist() here.
  connect(&preferences_, &NativePreferences::changed, this,
          &OrvaneNativeShortcutAdapter::onPreferencesChanged, Qt::QueuedConnection);
  if (wake_)
    connect(wake_.get(), &SessionWake::woke, this,
            &OrvaneNativeShortcutAdapter::handleSessionChange);
}

OrvaneNativeShortcutAdapter::~OrvaneNativeShortcutAdapter() {
  tearDown();
}

// ---- state ----------------------------------------------------------------------------------

bool OrvaneNativeShortcutAdapter::killSwitch() const {
  return ShortcutBindingStore::isTapDisabledByKillSwitch(preferences_);
}

// A value that is not a string counts as no document, the same as a missing one.
std::optional<QString> OrvaneNativeShortcutAdapter::storedDocument() const {
  const auto stored = preferences_.value(ShortcutBindingStore::defaultsKey);
  if (!stored || !stored->isString())
    return std::nullopt;
  return stored->toString();
}

// Returns the known reference of a chord or makes one, filling both maps so that setChordRef() can
// resolve it later. The same chord keeps its reference for the life of this object, and if one new
// chord gets "chord:7" the next new one gets "chord:8". The numbers are not stored with the table,
// so a caller must not keep them from one run to the next.
QString OrvaneNativeShortcutAdapter::ref(const Chord& chord) const {
  const auto found = refsByChord_.constFind(chord);
  if (found != refsByChord_.cend())
    return *found;
  const QString made = QStringLiteral("chord:") + QString::number(nextChordSerial_++);
  refsByChord_.insert(chord, made);
  chordsByRef_.insert(made, chord);
  return made;
}

EncodableList OrvaneNativeShortcutAdapter::tokens(const Chord& chord) const {
  EncodableList list;
  for (const KeyCapLabel& label : ChordDisplay::displayTokens(chord, layout_))
    list.emplace_back(tokenWire(label));
  return list;
}

// An intent without a chord still gets a full map, with a null reference and an empty token list,
// so the caller finds the same keys in both cases.
EncodableMap OrvaneNativeShortcutAdapter::bindingMap(const ShortcutBinding& binding) const {
  return {
      {QStringLiteral("ref"),
       binding.chord ? EncodableValue(ref(*binding.chord)) : EncodableValue()},
      {QStringLiteral("trigger"), toWireName(binding.trigger)},
      {QStringLiteral("displayTokens"), binding.chord ? tokens(*binding.chord) : EncodableList{}},
      {QStringLiteral("diagnostic"), ChordDisplay::diagnosticLabel(binding)}};
}

EncodableMap OrvaneNativeShortcutAdapter::health() const {
  const bool running = monitor_ && monitor_->isRunning();
  EncodableMap map;
  for (const ShortcutIntent intent : wireValues<ShortcutIntent>())
    map.insert(toWireName(intent), running && table_[intent].chord.has_value());
  return map;
}

// The first matching reason wins, so the order is a ranking. With the kill switch on and nothing
// bound the answer is "killSwitch", and during a capture it is "capturing" whatever else holds.
// "tapDropped" remains for the case where everything allows a monitor and still none is running.
QString OrvaneNativeShortcutAdapter::healthReason() const {
  if (capturingIntent_)
    return QStringLiteral("capturing");
  if (killSwitch())
    return QStringLiteral("killSwitch");
  if (launchModifierHeld_)
    return QStringLiteral("disabledThisLaunch");
  if (!table_.hasAnyBinding())
    return QStringLiteral("noBindings");
  if (!gate_().isOpen())
    return QStringLiteral("permissionRevoked");
  if (monitor_ && monitor_->isRunning())
    return QStringLiteral("ok");
  return QStringLiteral("tapDropped");
}

// Leaves out the gate on purpose of its meaning: it tells whether the permission is needed, not
// whether it is granted. A capture with nothing bound does not count.
bool OrvaneNativeShortcutAdapter::inputMonitoringRequired() const {
  return !killSwitch() && !launchModifierHeld_ && table_.hasAnyBinding();
}

EncodableMap OrvaneNativeShortcutAdapter::state() const {
  EncodableMap bindings;
  for (const ShortcutIntent intent : wireValues<ShortcutIntent>())
    bindings.insert(toWireName(intent), bindingMap(table_[intent]));
  EncodableMap healthMap = health();
  // The reason is added to this copy and is not part of health(), so a reason that changes alone
  // sends no healthChanged.
  healthMap.insert(QStringLiteral("reason"), healthReason());
  const bool kill = killSwitch();
  return {{QStringLiteral("owner"), "native"},
          {QStringLiteral("bindings"), bindings},
          {QStringLiteral("health"), healthMap},
          {QStringLiteral("origin"), toWireName(origin_)},
          {QStringLiteral("killSwitchEnabled"), kill},
          {QStringLiteral("tapDisabledThisRun"), kill || launchModifierHeld_},
          {QStringLiteral("capturingIntent"),
           capturingIntent_ ? EncodableValue(toWireName(*capturingIntent_)) : EncodableValue()},
          {QStringLiteral("inputMonitoringRequired"), inputMonitoringRequired()}};
}

// ---- the monitor ----------------------------------------------------------------------------

bool OrvaneNativeShortcutAdapter::tapWanted() const {
  return (table_.hasAnyBinding() || capturingIntent_) && !killSwitch() && !launchModifierHeld_ &&
         gate_().isOpen();
}

// Safe to repeat: it compares what should run with what does and acts on the difference. A monitor
// that is no longer wanted is torn down, also when just the gate has closed. A running one gets
// the table again if it differs from the installed copy. A new one takes up a capture that is
// already marked, which beginCapture() and handleSessionChange() rely on.
void OrvaneNativeShortcutAdapter::syncMonitor() {
  if (!tapWanted()) {
    tearDown();
    return;
  }
  if (monitor_) {
    if (installedBindings_ != table_) {
      monitor_->apply(table_);
      installedBindings_ = table_;
    }
    return;
  }
  QPointer<OrvaneNativeShortcutAdapter> self(this);
  monitor_ = monitorFactory_(table_, [self](ShortcutIntent intent, std::int64_t timestampMs) {
    if (self)
      emit self->triggered(toWireName(intent), timestampMs);
  });
  if (!monitor_)
    return;
  monitor_->start();
  installedBindings_ = table_;
  if (capturingIntent_)
    startMonitorCapture();
}

void OrvaneNativeShortcutAdapter::tearDown() {
  if (monitor_) {
    monitor_->stop();
    monitor_.reset();
  }
  // Forgets the installed table together with the monitor, so the copy never describes a monitor
  // that is gone.
  installedBindings_.reset();
}

// Stores the new map before sending it, so a slot that leads back here does not send the same
// health twice. The result lets callers decide whether bindingsChanged is due as well.
bool OrvaneNativeShortcutAdapter::emitHealthIfChanged() {
  const EncodableMap current = health();
  if (lastHealth_ == current)
    return false;
  lastHealth_ = current;
  emit healthChanged(current);
  return true;
}

void OrvaneNativeShortcutAdapter::persist() {
  ShortcutBindingStore::save(table_, preferences_);
  // Read back after the save, so that the change notice caused by this write finds the same
  // document in onPreferencesChanged() and does not load the table again.
  shadowDocument_ = storedDocument();
}

// Queues syncMonitor() for a later pass of the event loop, because it may destroy the monitor
// whose callback is still running. The follow-up runs after it and so sees the synchronised state.
// Qt drops the call if this object is destroyed first.
void OrvaneNativeShortcutAdapter::postSync(std::function<void()> after) {
  // After the event that produced the outcome has been handled in full.
  QMetaObject::invokeMethod(
      this,
      [this, after = std::move(after)] {
        syncMonitor();
        if (after)
          after();
      },
      Qt::QueuedConnection);
}

// ---- edits ----------------------------------------------------------------------------------

QString OrvaneNativeShortcutAdapter::errorWord(ShortcutValidationErrorKind kind) {
  return toWireName(kind);
}

// Without a reference the intent is unbound and no validation takes place. A reference that this
// object has not handed out, such as a numbered one kept from an earlier run, is refused as
// staleRef. Refusals leave the table, the stored document and the monitor as they were.
EncodableMap OrvaneNativeShortcutAdapter::setChordRef(const QString& intentName,
                                                      const std::optional<QString>& requested) {
  const ShortcutIntent intent = intentOf(intentName);
  std::optional<Chord> chord;
  if (requested) {
    const auto found = chordsByRef_.constFind(*requested);
    if (found == chordsByRef_.cend())
      return {{QStringLiteral("status"), "rejected"},
              {QStringLiteral("error"), "staleRef"},
              {QStringLiteral("state"), state()}};
    chord = *found;
    if (const auto error =
            ShortcutValidator::validate(*chord, intent, table_, ShortcutPolicy::macOSDefault())) {
      EncodableMap answer{{QStringLiteral("status"), "rejected"},
                          {QStringLiteral("error"), errorWord(error->kind)},
                          {QStringLiteral("state"), state()}};
      if (error->reservedChord)
        answer.insert(QStringLiteral("displayTokens"), tokens(*error->reservedChord));
      return answer;
    }
  }
  // Choosing the chord that is already bound counts as applied but writes nothing and sends no
  // signal. The trigger mode of the intent is left alone in either case.
  if (table_[intent].chord != chord) {
    table_[intent].chord = chord;
    origin_ = BindingTableOrigin::stored;
    persist();
    syncMonitor();
    // Taken before the health signal, so a slot that edits the table in response cannot alter this
    // answer.
    const EncodableMap current = state();
    emitHealthIfChanged();
    return {{QStringLiteral("status"), "applied"}, {QStringLiteral("state"), current}};
  }
  return {{QStringLiteral("status"), "applied"}, {QStringLiteral("state"), state()}};
}

EncodableList OrvaneNativeShortcutAdapter::presetOptions(const QString& intentName) {
  const ShortcutIntent intent = intentOf(intentName);
  EncodableList options;
  for (const Chord& choice : presetChoices(intent)) {
    options.emplace_back(
        EncodableMap{{QStringLiteral("ref"), ref(choice)},
                     {QStringLiteral("displayTokens"), tokens(choice)},
                     {QStringLiteral("diagnostic"), ChordDisplay::diagnosticDescription(choice)},
                     {QStringLiteral("isCurrent"), table_[intent].chord == choice}});
  }
  return options;
}

// Saves even when the table already equals the preset, so the result counts as stored from then on
// and no longer as whatever origin was loaded.
EncodableMap OrvaneNativeShortcutAdapter::resetBindings() {
  table_ = BindingTable::fnPreset();
  origin_ = BindingTableOrigin::stored;
  persist();
  syncMonitor();
  const EncodableMap current = state();
  emitHealthIfChanged();
  return {{QStringLiteral("state"), current}};
}

// ---- capture --------------------------------------------------------------------------------

void OrvaneNativeShortcutAdapter::startMonitorCapture() {
  QPointer<OrvaneNativeShortcutAdapter> self(this);
  monitor_->beginCapture(
      [self](const ShortcutCaptureOutcome& outcome) {
        if (self)
          self->onCaptureOutcome(outcome);
      },
      [self](const ShortcutCaptureEvent& event) {
        if (self)
          emit self->captureEvent(captureEventWire(event));
      });
}

void OrvaneNativeShortcutAdapter::beginCapture(const QString& intentName) {
  const ShortcutIntent intent = intentOf(intentName);
  // A capture already under way is ended in full before the new one starts. Clearing the intent
  // first lets syncMonitor() drop a monitor that existed for that capture alone.
  if (capturingIntent_) {
    capturingIntent_.reset();
    if (monitor_)
      monitor_->endCapture();
    syncMonitor();
  }
  if (!killSwitch() && !launchModifierHeld_ && gate_().isOpen()) {
    // Tells a monitor that was there before from one built by the next call. If none existed,
    // syncMonitor() builds one and starts the capture itself, and the pointers differ. If the same
    // monitor remains, the capture has to be started here; without the comparison a new monitor
    // would be started twice.
    ShortcutMonitoring* before = monitor_.get();
    capturingIntent_ = intent;
    syncMonitor();  // a new monitor starts capturing at once
    if (monitor_ && monitor_.get() == before)
      startMonitorCapture();
    // No monitor could be made, so the intent is cleared again and the state sent below shows no
    // capture.
    if (!monitor_)
      capturingIntent_.reset();
  }
  emit bindingsChanged(state());
}

// Does nothing but the optional signal when no capture runs. The intent is cleared before
// syncMonitor(), which would otherwise still count the capture as a reason to keep the monitor.
void OrvaneNativeShortcutAdapter::endCapture(bool emitState) {
  if (capturingIntent_) {
    capturingIntent_.reset();
    if (monitor_)
      monitor_->endCapture();
    syncMonitor();
  }
  if (emitState)
    emit bindingsChanged(state());
}

// Runs inside the monitor's callback, so each path leaves the synchronisation to postSync(). The
// intent is copied and cleared first, which makes any state sent from here show the capture as
// ended and lets a second outcome be ignored.
void OrvaneNativeShortcutAdapter::onCaptureOutcome(const ShortcutCaptureOutcome& outcome) {
  if (!capturingIntent_)
    return;
  const ShortcutIntent intent = *capturingIntent_;
  capturingIntent_.reset();
  if (std::holds_alternative<ShortcutCaptureCancelled>(outcome)) {
    postSync([this] { emit bindingsChanged(state()); });
    return;
  }
  const auto rejectedMap = [&](const QString& word, EncodableList displayTokens) {
    return EncodableMap{{QStringLiteral("kind"), "rejected"},
                        {QStringLiteral("intent"), toWireName(intent)},
                        {QStringLiteral("error"), word},
                        {QStringLiteral("displayTokens"), std::move(displayTokens)}};
  };
  if (const auto* error = std::get_if<ShortcutValidationError>(&outcome)) {
    emit captureEvent(rejectedMap(errorWord(error->kind), error->reservedChord
                                                              ? tokens(*error->reservedChord)
                                                              : EncodableList{}));
    postSync();
    return;
  }
  const Chord chord = std::get<Chord>(outcome);
  // The chord is judged again against the current table and the intent being captured, which
  // decides whether it may be stored.
  if (const auto error =
          ShortcutValidator::validate(chord, intent, table_, ShortcutPolicy::macOSDefault())) {
    emit captureEvent(
        rejectedMap(errorWord(error->kind), tokens(error->reservedChord.value_or(chord))));
    postSync();
    return;
  }
  table_[intent].chord = chord;
  origin_ = BindingTableOrigin::stored;
  persist();
  const QString chordRef = ref(chord);
  postSync();
  // Built once, so the committed event and bindingsChanged carry the same state. The queued
  // synchronisation has not run yet at this point; the monitor gets the new table afterwards.
  const EncodableMap current = state();
  emit captureEvent({{QStringLiteral("kind"), "committed"},
                     {QStringLiteral("intent"), toWireName(intent)},
                     {QStringLiteral("ref"), chordRef},
                     {QStringLiteral("displayTokens"), tokens(chord)},
                     {QStringLiteral("state"), current}});
  emitHealthIfChanged();
  emit bindingsChanged(current);
}

// ---- outside changes ------------------------------------------------------------------------

void OrvaneNativeShortcutAdapter::onPreferencesChanged() {
  bool reloaded = false;
  if (storedDocument() != shadowDocument_) {
    const auto loaded = ShortcutBindingStore::load(preferences_, ShortcutPolicy::macOSDefault());
    table_ = loaded.table;
    origin_ = loaded.origin;
    shadowDocument_ = storedDocument();
    reloaded = true;
  }
  const bool wasRunning = monitor_ && monitor_->isRunning();
  syncMonitor();
  const bool healthChangedNow = emitHealthIfChanged();
  const bool running = monitor_ && monitor_->isRunning();
  // The running flag is compared as well because health can miss a change: with nothing bound, a
  // monitor kept for a capture may stop while every intent stays false.
  if (healthChangedNow || reloaded || running != wasRunning)
    emit bindingsChanged(state());
}

void OrvaneNativeShortcutAdapter::handleSessionChange() {
  // Synchronising first removes a monitor that is no longer allowed, so just one that is still
  // wanted gets checked. If it cannot be healed, tearing it down makes the second call build a new
  // one, which also resumes a capture in progress.
  syncMonitor();
  if (monitor_ && !monitor_->ensureHealthy()) {
    log_.warning(QStringLiteral("the shortcut watch could not be healed; building it again"));
    tearDown();
    syncMonitor();
  }
  if (emitHealthIfChanged())
    emit bindingsChanged(state());
}

}  // namespace orvane::platform
