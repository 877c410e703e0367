#pragma once

#include <QHash>
#include <QString>

#include "platform/src/hotkeys/binding_table.h"

namespace orvane::platform::shortcut_test {

// Runs a short event script against a ShortcutMonitor on virtual time and reports what the
// monitor did, in the script's own form.
//
// A script is a comma-separated list of steps "<ms> <action> [S|P]"; times count from an
// origin 1 s after the monitor was started (so the warm-up is over), unless the script has
// its own "start" step. Actions:
//   <key>+ / <key>- / <key>*   press, release, auto-repeat press; a modifier key (fn, lshift,
//                              rshift, lctrl, rctrl, lopt, ropt, lcmd, rcmd, caps) gives a
//                              flags change, any other key (space, a, k, m, home, globe) a key
//                              event; the flags are those of the modifiers held so far
//   !<key>±                    the same event, marked as one of the application's own
//   click, glide               a pointer press; a scroll in its momentum phase
//   reset                      the tap's reset notice
//   disable                    the system disables the tap
//   apply=<table>              applies a named table (preset, noShift, keyed, release, mixed)
//   start, stop                the monitor's own calls
// Key events and resets carry the verdict the monitor gave: S (swallow) or P (pass).
struct ScriptRun {
  QString script;    // the script with the verdicts the monitor gave
  QString triggers;  // "<ms> <intent>, ..." from the trigger callback's timestamps
};

// The tables that scripts apply by name.
const QHash<QString, BindingTable>& scriptTables();

ScriptRun runMonitorScript(const BindingTable& table, const QString& script);

// The script with its spacing normalised, for comparison with ScriptRun::script.
QString normalizedScript(const QString& script);

}  // namespace orvane::platform::shortcut_test
