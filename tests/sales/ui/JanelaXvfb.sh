#!/usr/bin/env bash
# Runs GUI tests under a real X server (Xvfb) with a real window manager (openbox): a window that resizes
# itself or asks for more than the screen only shows there, never offscreen.
# Usage: JanelaXvfb.sh <test binary> <gtest filter>
set -euo pipefail
binario="$1"
filtro="$2"
tmp="$(mktemp -d)"
xpid=""
wmpid=""
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
# The server picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xpid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
if [ ! -s "$tmp/display" ]; then
  echo "Xvfb não iniciou:" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")"
openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
wmpid=$!
# The manager announces itself on the root window once it manages the screen; on a busy machine that takes
# longer than any fixed pause.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
QT_QPA_PLATFORM=xcb "$binario" --gtest_filter="$filtro"
