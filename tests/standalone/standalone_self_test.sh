#!/bin/sh
# Runs the stand-alone application with its self-test under a fresh home folder:
# it must open its window, play the arpeggio with whatever audio device there is
# (none on a build machine), step the tempo to 121 on the Settings page, write a
# screenshot and quit with status 0, leaving the settings file behind.
#
#   standalone_self_test.sh APP SCREENSHOT_FOLDER
set -eu
app="$1"
shots="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$shots"

settings="$home/.config/Vantorel Audio/Brindlewick.settings"
HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 60 "$app" --self-test "$shots"

test -s "$shots/standalone-app.png" || { echo "no screenshot"; exit 1; }
test -f "$settings" || { echo "no settings file at $settings"; exit 1; }
grep -q 'name="internalBpm" val="121' "$settings" || { echo "tempo not saved:"; cat "$settings"; exit 1; }
echo "settings saved: $settings"
