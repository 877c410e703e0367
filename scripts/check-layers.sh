#!/usr/bin/env bash
# Lists every include that runs from a lower floor to a higher one, and fails if there is one.
# The interface's floors, top to bottom: main; shell and runtime; features; kit.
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
exit $status
