#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine. Idempotent: a second run
# installs nothing new.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake ninja-build ccache lld pkg-config python3 clang clang-format libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-websockets-dev qt6-httpserver-dev qt6-tools-dev
  qt6-svg-dev qt6-image-formats-plugins fonts-noto-cjk
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libssl-dev libicu-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libpulse-dev libsndfile1-dev libsoxr-dev flac libflac-dev sox espeak-ng
  libx11-dev libxcb1-dev libxi-dev libxtst-dev libxkbcommon-dev libxkbcommon-x11-dev
  xvfb xauth openbox xdotool trayer x11-xkb-utils fonts-dejavu-core xterm rxvt-unicode
  pulseaudio pulseaudio-utils dbus dbus-x11 gnome-keyring libsecret-tools at-spi2-core
  ca-certificates curl desktop-file-utils appstream libglib2.0-bin
  python3-onnx python3-numpy espeak-ng sox
  # Qt's own dialogs and buttons in the Chinese interface.
  qt6-translations-l10n
  # xdg-open, as an ordinary desktop has it: the updater's trial on a desktop without a browser.
  xdg-utils
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ "${#missing[@]}" -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

scripts/install-sherpa-onnx.sh
scripts/install-ui-assets.sh
