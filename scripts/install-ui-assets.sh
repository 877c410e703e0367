#!/usr/bin/env bash
# Fetches the interface's fonts and outline icons from pinned npm packages, verifies each
# package's checksum before anything is extracted, and unpacks them to third_party/ui-assets
# (outside git). The files are data only: nothing from the packages is ever run.
set -euo pipefail
cd "$(dirname "$0")/.."

DEST=third_party/ui-assets
VERSION_KEY=space-grotesk-0.4.1+geist-mono-0.4.3+tabler-icons-3.35.0
STAMP="$DEST/.version"

# package spec, sha256 of its tarball
PACKAGES=(
  "@expo-google-fonts/space-grotesk@0.4.1 44757e49efef16db2fbecaaaa3201086dc7bba0def7221b794296bb9e6943795"
  "@expo-google-fonts/geist-mono@0.4.3 e34e03bffb08e3c6a56297bda48997dae7fe1f403fa96a956d27619f0b40b47a"
  "@tabler/icons@3.35.0 a6d2352902a746c2d78ce6f81dbb2f1688a812da0c95aad7df61f1fd639af162"
)

if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$VERSION_KEY" ]; then
  exit 0
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for entry in "${PACKAGES[@]}"; do
  read -r spec sum <<<"$entry"
  tgz=$(cd "$tmp" && npm pack --silent --ignore-scripts "$spec" | tail -n 1)
  echo "$sum  $tmp/$tgz" | sha256sum -c --quiet -
  mkdir -p "$tmp/${tgz%.tgz}"
  tar xzf "$tmp/$tgz" -C "$tmp/${tgz%.tgz}" --no-same-owner --no-same-permissions
done

rm -rf "$DEST"
mkdir -p "$DEST/fonts" "$DEST/tabler"
# Static files per weight: Qt 6.4 has no font-variation API, so each weight is its own file.
for weight in 300Light 400Regular 500Medium 600SemiBold 700Bold; do
  cp "$tmp/expo-google-fonts-space-grotesk-0.4.1/package/$weight/SpaceGrotesk_$weight.ttf" "$DEST/fonts/"
  cp "$tmp/expo-google-fonts-geist-mono-0.4.3/package/$weight/GeistMono_$weight.ttf" "$DEST/fonts/"
done
cp "$tmp/expo-google-fonts-space-grotesk-0.4.1/package/LICENSE_FONT" "$DEST/fonts/SpaceGrotesk-OFL.txt"
cp "$tmp/expo-google-fonts-geist-mono-0.4.3/package/LICENSE_FONT" "$DEST/fonts/GeistMono-OFL.txt"
cp -r "$tmp/tabler-icons-3.35.0/package/icons/outline" "$tmp/tabler-icons-3.35.0/package/icons/filled" \
  "$DEST/tabler/"
cp "$tmp/tabler-icons-3.35.0/package/LICENSE" "$DEST/tabler/LICENSE"
chmod -R u=rwX,go=rX "$DEST"
echo "$VERSION_KEY" > "$STAMP"
echo "install-ui-assets: fonts and icons in $DEST"
