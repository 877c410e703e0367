#!/usr/bin/env bash
# Lists every include that runs from a lower floor to a higher one, and fails if there is one.
# The interface's floors, top to bottom: main; shell and runtime; features; kit. The native side:
# the plug-in (the one place that names a backend) over the services, the overlay, the hot keys
# and the application facts; under them the system interfaces of src/os, which the backends in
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
backends='platform/src/os/(x11|pulse|freedesktop)/'
for floor in services overlay hotkeys keys app channel; do
  check $native/$floor "platform/src/plugin/|$backends"
done
check $native/channel 'platform/src/(services|overlay|hotkeys|keys|app|os)/'
check $native/keys 'platform/src/(services|overlay|hotkeys|app|os|channel)/'
for backend in x11 pulse freedesktop; do
  check $native/os/$backend 'platform/src/(plugin|services|overlay|hotkeys|app)/'
done
if grep -nE "#include \"($backends|platform/src/(plugin|services|overlay|hotkeys|app)/)" $native/os/*.h $native/os/*.cpp; then
  status=1
fi
exit $status
