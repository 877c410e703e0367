#!/usr/bin/env bash
# Lists every include that runs from a lower floor to a higher one, and fails if there is one.
# The interface's floors, top to bottom: main; shell and runtime; features; kit. The native side:
# the plug-in (the one place that names a backend); the services; the overlay and the hot keys;
# the host's own facts (src/app); the system interfaces of src/os, which the backends in
# src/os/<backend> implement; at the bottom the key values (src/keys) and the channel's wire
# contract (src/channel).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
# check <folder> <regular expression of the include paths it must not name>
check() {
  if grep -rnE "#include \"($2)" "$1"; then status=1; fi
}
check ui/kit 'ui/(main|shell|runtime|features)/'
check ui/features 'ui/(main|shell|runtime)/'
check ui/shell 'ui/main/'
check ui/runtime 'ui/main/'
native=platform/src
backends='os/(x11|pulse|freedesktop)/'
check $native/services "platform/src/(plugin/|$backends)"
check $native/overlay "platform/src/(plugin|services|hotkeys)/|platform/src/$backends"
check $native/hotkeys "platform/src/(plugin|services|overlay)/|platform/src/$backends"
check $native/app "platform/src/(plugin|services|overlay|hotkeys)/|platform/src/$backends"
for backend in x11 pulse freedesktop; do
  check $native/os/$backend 'platform/src/(plugin|services|overlay|hotkeys|app)/'
done
if grep -nE "#include \"platform/src/((plugin|services|overlay|hotkeys|app)/|$backends)" \
  $native/os/*.h $native/os/*.cpp; then
  status=1
fi
check $native/keys 'platform/src/(plugin|services|overlay|hotkeys|app|os|channel)/'
check $native/channel 'platform/src/(plugin|services|overlay|hotkeys|app|os|keys)/'
exit $status
