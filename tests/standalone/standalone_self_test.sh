#!/bin/sh
# Runs the stand-alone application with its self-test under a fresh home folder:
# it must open its window, play the arpeggio with whatever audio device there is
# (none on a build machine), step the tempo to 121 on the Settings page, write a
# screenshot and quit with status 0, leaving the settings file behind.
# Around it: a first launch starts from the Default preset, and a launch after the
# self-test's quit comes back with the state it quit with, byte for byte.
#
#   standalone_self_test.sh APP SCREENSHOT_FOLDER
set -eu
app="$1"
shots="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$shots"

run() { HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 60 "$app" "$@"; }

settings="$home/.config/Vantorel Audio/Brindlewick.settings"
devices="$home/.config/Vantorel Audio/Brindlewick Devices.settings"

# A first launch: the Default preset (its id) on root C (no root attribute: the default).
run --write-state "$home/first.brindlewick"
grep -q 'presetId="0ea384eb"' "$home/first.brindlewick" || { echo "a first launch is not on Default"; exit 1; }
grep -q 'presetEdited' "$home/first.brindlewick" && { echo "a first launch is marked as changed"; exit 1; }

run --self-test "$shots"

test -s "$shots/standalone-app.png" || { echo "no screenshot"; exit 1; }
test -f "$settings" || { echo "no settings file at $settings"; exit 1; }
grep -q 'name="internalBpm" val="121' "$settings" || { echo "tempo not saved:"; cat "$settings"; exit 1; }
echo "settings saved: $settings"
grep -q 'name="filterState"' "$devices" || { echo "no state kept at quit in $devices"; exit 1; }

# The relaunch comes back exactly as it quit.
run --write-state "$home/relaunch.brindlewick"
cmp "$shots/state-at-quit.brindlewick" "$home/relaunch.brindlewick" || { echo "the relaunch lost work"; exit 1; }
cmp -s "$home/first.brindlewick" "$home/relaunch.brindlewick" && { echo "nothing changed between launches"; exit 1; }
echo "state kept across quit and relaunch"
