/*
 * Turns a text script into events and clock movements for a real ShortcutMonitor, then returns the
 * steps with the verdicts it gave and the triggers it fired. runMonitorScript splits the script,
 * feeds the steps in order to a Runner and calls finish last, so that pending timers run out
 * before the triggers are read. The monitor, the clock and the steps share one fake scheduler,
 * which keeps the timing exact. The modifiers held so far are kept between steps, because later
 * key events must carry their flags.
 */
#include "tests/platform/hotkeys/shortcut_monitor_script.h"

#include <QStringList>
#include <stdexcept>

#include "platform/src/hotkeys/shortcut_monitor.h"
#include "tests/platform/hotkeys/shortcut_test_values.h"
#include "tests/support/fake_clock.h"
#include "tests/support/platform/fake_keyboard_tap.h"

namespace orvane::platform::shortcut_test {
namespace {

namespace flags = modifier_flags;

// Added to step times and taken off trigger timestamps, so both count from the same zero.
constexpr Millis kOrigin{1000};

struct ScriptKey {
  std::int64_t code;
  std::uint64_t flag;  // the modifier flag a held modifier key sets; 0 for other keys
  bool isModifierKey;
};

// Left and right keys share a flag and differ in key code alone. Caps has flag 0: it gives a flags
// change that adds no bit.
const QHash<QString, ScriptKey>& scriptKeys() {
  static const QHash<QString, ScriptKey> keys{
      {"fn", {63, flags::secondaryFn, true}},
      {"lshift", {56, flags::shift, true}},
      {"rshift", {60, flags::shift, true}},
      {"lctrl", {59, flags::control, true}},
      {"rctrl", {62, flags::control, true}},
      {"lopt", {58, flags::option, true}},
      {"ropt", {61, flags::option, true}},
      {"lcmd", {55, flags::command, true}},
      {"rcmd", {54, flags::command, true}},
      {"caps", {57, 0, true}},
      {"space", {kSpace, 0, false}},
      {"a", {kA, 0, false}},
      {"k", {kK, 0, false}},
      {"m", {kM, 0, false}},
      {"home", {115, 0, false}},
      {"globe", {179, 0, false}},
  };
  return keys;
}

[[noreturn]] void badStep(const QString& step) {
  throw std::invalid_argument("bad script step: " + step.toStdString());
}

class Runner {
 public:
  Runner(const BindingTable& table, bool startsItself)
      : table_(table),
        monitor_(
            table,
            [this](ShortcutIntent intent, std::int64_t timestamp) {
              // Uses the timestamp the monitor passes, not the time of the call: 1130 is written
              // as 130.
              triggers_ << QStringLiteral("%1 %2")
                               .arg(timestamp - kOrigin.count())
                               .arg(toWireName(intent));
            },
            taps_.factory(), scheduler_, clock_) {
    // Starting before the advance puts the warm-up ahead of script time 0. A script with its own
    // start step skips this, so its warm-up runs inside the script.
    if (!startsItself)
      monitor_.start();
    scheduler_.advance(kOrigin);
  }

  // Moves the clock before acting, so timers due by then come ahead of the event. A third word,
  // the expected verdict, is not read here.
  QString step(const QString& text) {
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 2)
      badStep(text);
    bool ok = false;
    const Millis at(parts[0].toLongLong(&ok));
    // Steps may share a time but not go back: after a step at 50, one at 40 means 1040 < 1050 and
    // is rejected.
    if (!ok || kOrigin + at < scheduler_.now())
      badStep(text);
    scheduler_.advance(kOrigin + at - scheduler_.now());

    const QString& action = parts[1];
    const std::optional<KeyEventVerdict> verdict = act(action, text);
    QString done = parts[0] + u' ' + action;
    if (verdict)
      done += verdict == KeyEventVerdict::swallow ? QStringLiteral(" S") : QStringLiteral(" P");
    return done;
  }

  QString finish() {
    // Longer than the 80 ms wait of Fn alone, so a trigger still pending after the last step is
    // reported too.
    scheduler_.advance(Millis(1000));
    return triggers_.join(QStringLiteral(", "));
  }

 private:
  std::optional<KeyEventVerdict> act(const QString& action, const QString& text) {
    if (action == u"click" || action == u"glide") {
      taps_.sendPointer(PointerEvent{action == u"glide"});
      return std::nullopt;
    }
    if (action == u"reset")
      return taps_.send(KeyEvent{KeyEventType::tapReset});
    if (action == u"disable") {
      taps_.disable();
      return std::nullopt;
    }
    if (action == u"start" || action == u"stop") {
      action == u"start" ? monitor_.start() : monitor_.stop();
      return std::nullopt;
    }
    if (action.startsWith(u"apply=")) {
      const QString name = action.mid(6);
      if (!scriptTables().contains(name))
        badStep(text);
      monitor_.apply(scriptTables()[name]);
      return std::nullopt;
    }

    // An action is an optional "!", a key name and one operator: "!a+" gives own, "a" and '+'.
    const bool own = action.startsWith(u'!');
    const QString keyName = action.mid(own ? 1 : 0).chopped(1);
    const QChar op = action.back();
    const auto key = scriptKeys().constFind(keyName);
    if (key == scriptKeys().cend() || (op != u'+' && op != u'-' && op != u'*'))
      badStep(text);

    KeyEvent event;
    event.keyCode = key->code;
    event.isOwn = own;
    if (key->isModifierKey) {
      if (op == u'*')
        badStep(text);
      event.type = KeyEventType::flagsChanged;
      // Updated before the flags are gathered, so a press carries its own flag and a release does
      // not. With lshift and rshift held, "rshift-" still carries the shift flag because of
      // lshift.
      if (op == u'+')
        held_.insert(keyName);
      else
        held_.remove(keyName);
    } else {
      event.type = op == u'-' ? KeyEventType::keyUp : KeyEventType::keyDown;
      event.isRepeat = op == u'*';
    }
    for (const auto& name : held_)
      event.flags |= scriptKeys()[name].flag;
    return taps_.send(event);
  }

  BindingTable table_;
  test::FakeScheduler scheduler_;
  test::FakeClock clock_{scheduler_};
  FakeKeyboardTaps taps_;
  QStringList triggers_;
  QSet<QString> held_;
  // Declared last, so it is built after the taps, scheduler, clock and trigger list it works with,
  // and destroyed before them.
  ShortcutMonitor monitor_;
};

QStringList steps(const QString& script) {
  QStringList out;
  for (const auto& step : script.split(u',', Qt::SkipEmptyParts))
    out << step.simplified();
  return out;
}

}  // namespace

// The arguments of tableOf go to voiceInput, meeting and quickCapture in that order, so "noShift"
// leaves meeting unbound.
const QHash<QString, BindingTable>& scriptTables() {
  static const QHash<QString, BindingTable> tables{
      {"preset", BindingTable::fnPreset()},
      {"noShift", tableOf(Chord::fnAlone(), std::nullopt, Chord::fnSpace())},
      {"keyed",
       tableOf(keyed(kK, {M::control, M::option}), keyed(kM, {M::option}), Chord::fnSpace())},
      {"release",
       tableOf(Chord::singleModifier(kRightOption), Chord::modifierCombo({M::control, M::option}),
               Chord::modifierCombo({M::shift, M::command}))},
      {"mixed", tableOf(Chord::fnAlone(), Chord::singleModifier(kRightOption),
                        keyed(kK, {M::control, M::option}))},
  };
  return tables;
}

ScriptRun runMonitorScript(const BindingTable& table, const QString& script) {
  const QStringList input = steps(script);
  // Checked before the Runner is built, because its constructor must know whether to start the
  // monitor. A start step anywhere in the script counts.
  const bool startsItself = std::any_of(input.begin(), input.end(), [](const QString& step) {
    return step.section(u' ', 1, 1) == u"start";
  });
  Runner runner(table, startsItself);
  QStringList done;
  for (const auto& step : input)
    done << runner.step(step);
  return {done.join(QStringLiteral(", ")), runner.finish()};
}

QString normalizedScript(const QString& script) {
  return steps(script).join(QStringLiteral(", "));
}

}  // namespace orvane::platform::shortcut_test
