#!/usr/bin/env bash
# run-vst3-checkers.sh VALIDATORS_DIR PLUGIN.vst3 LOGDIR
# Runs the third-party VST3 checkers (Steinberg's validator, normal and extensive, and
# pluginval at strictness 10 with its editor tests) on the built bundle. They live
# outside the project, next to it; in a clone without them the test is skipped
# (exit 77), never passed.
set -u
validators=$1 bundle=$2 logs=$3

if [ ! -x "$validators/check-vst3" ]; then
    echo "SKIPPED: the third-party VST3 checkers are not installed ($validators/check-vst3 is missing)."
    echo "They are run in CI; see README.md, \"Host compatibility\"."
    exit 77
fi

rm -rf "$logs"
"$validators/check-vst3" "$bundle" "$logs"
rc=$?
if [ $rc -ne 0 ]; then
    # Enough of each failing checker's log to see why, without opening the files.
    for log in "$logs"/*.log; do
        if grep -q -E "FAILED|\[Failed\]|^!!!|Error" "$log"; then
            echo "---- $log"
            grep -n -E -B2 -A8 "FAILED|\[Failed\]|^!!!|Error" "$log" | head -80
        fi
    done
fi
exit $rc
