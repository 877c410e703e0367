#!/usr/bin/env bash
# Fetches the sherpa-onnx C API library (and the ONNX runtime it needs) from the pinned npm
# package, verifies its checksum and extracts it to third_party/sherpa-onnx/lib (outside git).
set -euo pipefail
cd "$(dirname "$0")/.."

SHERPA_VERSION=1.13.8
SHERPA_SHA1=662e009aaa10eec0baed989789d2a30ccfc5e0bf
DEST=third_party/sherpa-onnx/lib
STAMP="$DEST/.version"

if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$SHERPA_VERSION" ] &&
   [ -f "$DEST/libsherpa-onnx-c-api.so" ] && [ -f "$DEST/libonnxruntime.so" ]; then
  exit 0
fi

mkdir -p "$DEST"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tgz=$(cd "$tmp" && npm pack --silent "sherpa-onnx-linux-x64@$SHERPA_VERSION" | tail -n 1)
echo "$SHERPA_SHA1  $tmp/$tgz" | sha1sum -c --quiet -
tar xzmf "$tmp/$tgz" -C "$DEST" --strip-components=1 \
  package/libsherpa-onnx-c-api.so package/libonnxruntime.so
echo "$SHERPA_VERSION" > "$STAMP"
echo "install-sherpa-onnx: sherpa-onnx $SHERPA_VERSION in $DEST"
