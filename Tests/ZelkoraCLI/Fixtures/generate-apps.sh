#!/usr/bin/env bash
# Fills a temporary home with COUNT applications, half .app bundles in ~/Applications and half
# desktop entries in $XDG_DATA_HOME/applications, for whole-process timings of `zelkora-cli apps`.
# Usage: generate-apps.sh HOME_DIR [COUNT]
set -euo pipefail
home=$1
count=${2:-2000}
apps="$home/Applications"
entries="$home/.local/share/applications"
mkdir -p "$apps" "$entries"
words=(Calendar Canvas Cargo Calm Atlas Beacon Cobalt Delta Ember Falcon Garnet Harbor Iris Juniper Kestrel Lumen)
for ((i = 0; i < count / 2; i++)); do
  name="${words[i % ${#words[@]}]} Tool $i"
  mkdir -p "$apps/$name.app/Contents"
  cat > "$apps/$name.app/Contents/Info.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>org.example.tool$i</string>
<key>CFBundleName</key><string>$name</string>
<key>CFBundleShortVersionString</key><string>1.$i</string>
</dict></plist>
PLIST
done
for ((i = count / 2; i < count; i++)); do
  name="${words[i % ${#words[@]}]} Entry $i"
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=entry%d\nX-AppVersion=2.%d\n' "$name" "$i" "$i" \
    > "$entries/org.example.entry$i.desktop"
done
