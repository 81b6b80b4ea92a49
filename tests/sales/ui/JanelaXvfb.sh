#!/usr/bin/env bash
# Runs GUI tests under a real X server (Xvfb) with a real window manager (openbox): a window that resizes
# itself or asks for more than the screen only shows there, never offscreen. A window test never runs without
# its manager: when the server or the manager does not come, the entry fails at once and says which.
# Usage: JanelaXvfb.sh <test binary> <gtest filter>
# MERCANTA_LIMITE_X (seconds, the entry's ctest time limit, set by mercanta_teste_x) bounds the wait: the
# server and the manager may take half of it, the other half is the tests'.
set -euo pipefail
binario="$1"
filtro="$2"
limite="${MERCANTA_LIMITE_X:-120}"
espera=$((limite / 2))
tmp="$(mktemp -d)"
xpid=""
wmpid=""
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
falhar() {
  echo "$1" >&2
  shift
  for log in "$@"; do
    [ -s "$log" ] && sed 's/^/  /' "$log" >&2
  done
  exit 1
}
command -v xprop >/dev/null || falhar "xprop não encontrado (pacote x11-utils): sem ele não se sabe quando o gerenciador de janelas tomou a tela, e o teste de janelas não roda sem ele."
inicio=$SECONDS
restante() { echo $((espera - (SECONDS - inicio))); }

# The server picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xpid=$!
until [ -s "$tmp/display" ]; do
  kill -0 "$xpid" 2>/dev/null || falhar "O servidor X (Xvfb) terminou antes de aceitar clientes:" "$tmp/xvfb.log"
  [ "$(restante)" -gt 0 ] || falhar "O servidor X (Xvfb) não aceitou clientes em ${espera} s (metade do limite de ${limite} s da entrada):" "$tmp/xvfb.log"
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$tmp/display")"

openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
wmpid=$!
# The manager names itself on the root window (_NET_SUPPORTING_WM_CHECK) as soon as it holds the screen,
# before it has read its theme and its fonts; it publishes its client list (_NET_CLIENT_LIST, empty at first)
# once it has taken the windows already there, just before it starts serving. A window shown before that is
# taken as one found at start and is never given the focus, so the tests wait for both. On a busy machine
# that takes longer than any fixed pause: the wait is bounded by the entry's limit only.
pronto() {
  local p
  p="$(xprop -root _NET_SUPPORTING_WM_CHECK _NET_CLIENT_LIST 2>/dev/null)" || return 1
  grep -q '^_NET_SUPPORTING_WM_CHECK(WINDOW): window id' <<<"$p" && grep -q '^_NET_CLIENT_LIST(WINDOW)' <<<"$p"
}
until pronto; do
  kill -0 "$wmpid" 2>/dev/null || falhar "O gerenciador de janelas (openbox) terminou antes de tomar a tela; o teste de janelas não roda sem ele:" "$tmp/openbox.log"
  kill -0 "$xpid" 2>/dev/null || falhar "O servidor X (Xvfb) terminou antes de o gerenciador de janelas tomar a tela:" "$tmp/xvfb.log"
  [ "$(restante)" -gt 0 ] || falhar "O gerenciador de janelas (openbox) não tomou a tela em ${espera} s (metade do limite de ${limite} s da entrada); o teste de janelas não roda sem ele:" "$tmp/openbox.log"
  sleep 0.05
done
echo "Xvfb em ${DISPLAY} e openbox prontos em $((SECONDS - inicio)) s." >&2
QT_QPA_PLATFORM=xcb "$binario" --gtest_filter="$filtro"
