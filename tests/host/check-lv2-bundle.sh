#!/usr/bin/env bash
# check-lv2-bundle.sh LV2_DIR PLUGIN_URI
# Looks at the built LV2 bundle from outside, as Linux hosts do through lilv:
# lv2ls lists it, lv2info describes it, with a MIDI input and a MIDI output port and
# every parameter writable by the host. Skipped (exit 77) without lilv-utils.
set -u
dir=$1 uri=$2

if ! command -v lv2info > /dev/null || ! command -v lv2ls > /dev/null; then
    echo "SKIPPED: lilv-utils (lv2ls, lv2info) is not installed; scripts/install-deps.sh installs it."
    exit 77
fi

export LV2_PATH=$dir
fail=0
problem() { echo "FAIL: $*"; fail=1; }

if ! lv2ls | grep -q -x -F "$uri"; then
    echo "FAIL: lv2ls does not list $uri (LV2_PATH=$dir)"
    exit 1
fi

info=$(lv2info "$uri" 2>&1) || problem "lv2info failed"
echo "$info"
grep -q -E "^[[:space:]]*Name:[[:space:]]+Brindlewick$" <<< "$info" || problem "lv2info shows no name Brindlewick"

# lv2info prints neither what an atom port carries nor the parameters; its Turtle
# dump (-p) has both.
ttl=$(mktemp); trap 'rm -f "$ttl"' EXIT
lv2info -p "$ttl" "$uri" > /dev/null 2>&1 || problem "lv2info -p failed"

# One port block per line: "[ ... ]" of the dump's lv2:port list joined together.
ports=$(awk '/lv2:port \[/ { on = 1 } on { printf "%s ", $0 } on && /\] ;$/ { on = 0 }' "$ttl" |
    sed 's/\] , \[/\n/g')
midi_port() { # direction symbol
    grep "midi#MidiEvent" <<< "$ports" | grep "lv2:$1Port" | grep -q "lv2:symbol \"$2\""
}
midi_port Input in || problem "no MIDI input port (atom port \"in\" supporting midi:MidiEvent)"
midi_port Output out || problem "no MIDI output port (atom port \"out\" supporting midi:MidiEvent)"

writable=$(awk '/patch#writable>/ { on = 1 } on { print } on && / ;$/ { on = 0 }' "$ttl" |
    grep -o "<$uri:[a-z]*>" | sed "s|<$uri:||; s|>||" | sort)
echo "Writable parameters ($(wc -l <<< "$writable")): $(echo $writable)"
for id in arpmode arprate arpfreehz arpoctaves arpgate arpchordrowtype arpenabled arpaddbass \
    arpchordtype arpvoicing arpoctave arpinputenabled root scale arpswing arpspice arprandomize \
    arpmutate arprandomizescope arpgridlength arpcomplex arparrangerenabled arplength autoplay \
    latch velocitymode globaltranspose arpcclanenumber midichannel synthcutoff synthcharacter \
    synthenvamt synthampdecay synthspace synthenabled theme arpsceneindex; do
    grep -q -x "$id" <<< "$writable" || problem "parameter $id is not writable through LV2"
done

[ $fail -eq 0 ] && echo "LV2 bundle OK: $uri"
exit $fail
