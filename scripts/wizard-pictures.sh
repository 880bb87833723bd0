#!/usr/bin/env bash
# Opens the configuration wizard on the sample project without a screen: the main window on a
# virtual X display with a window manager (openbox), File > Configuration wizard..., each outer
# and inner page clicked and one of its settings changed (a bar moved, a colour picked, a grid
# column widened), a picture taken of each, then Close. It leaves in OUTDIR
# wizard-<page>-<inner page>.png, beside each mstn-<page>-<inner page>.png (the working drawing
# the page previews in, as MicroStation draws it), wizard-screen-<page>.png (the whole screen
# after each page change, the stand-in MicroStation on it) and wizard-screen-browse.png (a Browse
# dialog open). It prints the messages the wizard showed and what it checked on the screen
# ("check: ..."): MicroStation's window wholly on it beside the wizard and not below the main
# window after each page change, the Browse dialog above the wizard, the wizard still open after
# Escape; it fails when a check fails. Close writes the changed settings back, so the wizard works
# on a demo of its own (vtl-demo-wizard beside the demo of run.sh, or VTL_DEMO_HOME), its
# configuration copied anew from the sample each time: the demo that run.sh uses keeps its
# configuration. The demo (sample copy, platform home) is prepared by scripts/demo-samples.sh;
# OUTDIR defaults to output/ in that folder.
#
# Usage: ./scripts/wizard-pictures.sh [OUTDIR]
set -euo pipefail
out="${1:+$(realpath -m -- "$1")}"
cd "$(dirname "$0")/.."
./scripts/setup.sh vtl_programs vtl_wizard_screens

export VTL_DEMO_HOME="${VTL_DEMO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/vtl-demo-wizard}"
rm -f "$VTL_DEMO_HOME/samples/project/vtl-sample.ini"
# shellcheck source=scripts/demo-samples.sh
. ./scripts/demo-samples.sh
out="${out:-$demo/output}"
mkdir -p "$out"
rm -f "$out"/wizard-*.png
# The wizard's working copies go to TEMP.
export TMP="$demo/tmp" TEMP="$demo/tmp"
mkdir -p "$TMP"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$TMP/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR" 2>/dev/null || chmod 700 "$XDG_RUNTIME_DIR"
fi
export OPENBOX_HOME="$TMP/openbox"
mkdir -p "$OPENBOX_HOME"
# The window manager frames and stacks the windows as on a desktop; the pictures wait for it.
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    HOME="$OPENBOX_HOME" openbox --sm-disable >/dev/null 2>&1 &
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    exec build/wizard/vtl_wizard_screens build/out "$0"' "$out"
