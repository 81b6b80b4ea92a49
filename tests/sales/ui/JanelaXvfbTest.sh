#!/usr/bin/env bash
# The display script never runs a window test without its window manager: a manager that never takes the
# screen, or one that quits, fails the entry at once with a message that says so and the test is not run;
# with the real manager the test runs once the manager serves.
# Usage: JanelaXvfbTest.sh <path of JanelaXvfb.sh>
set -uo pipefail
script="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
falhas=0
mkdir "$tmp/bin"
# The "test binary": notes that it ran and what the root window held then.
cat >"$tmp/teste" <<'FIM'
#!/usr/bin/env bash
xprop -root _NET_SUPPORTING_WM_CHECK _NET_CLIENT_LIST >"$MARCA" 2>&1
FIM
chmod +x "$tmp/teste"

caso() { # name, openbox stand-in (empty: the real one), expected exit (0 or 1), expected text
  local nome="$1" falso="$2" codigo="$3" texto="$4" caminho="$PATH"
  rm -f "$tmp/marca" "$tmp/bin/openbox"
  if [ -n "$falso" ]; then
    printf '#!/usr/bin/env bash\n%s\n' "$falso" >"$tmp/bin/openbox"
    chmod +x "$tmp/bin/openbox"
    caminho="$tmp/bin:$PATH"
  fi
  local inicio=$SECONDS r=0
  PATH="$caminho" MARCA="$tmp/marca" MERCANTA_LIMITE_X=6 timeout 30 bash "$script" "$tmp/teste" "*" >"$tmp/saida" 2>&1 || r=$?
  local tempo=$((SECONDS - inicio))
  if [ "$r" -ne "$codigo" ]; then
    echo "$nome: saída $r, esperada $codigo"; cat "$tmp/saida"; falhas=$((falhas + 1))
  fi
  if ! grep -q "$texto" "$tmp/saida" "$tmp/marca" 2>/dev/null; then
    echo "$nome: sem \"$texto\""; cat "$tmp/saida"; falhas=$((falhas + 1))
  fi
  if [ "$codigo" -ne 0 ] && [ -e "$tmp/marca" ]; then
    echo "$nome: o teste rodou sem o gerenciador de janelas"; falhas=$((falhas + 1))
  fi
  # Half of the limit (6 s) at the most, and no more than a moment past it.
  if [ "$tempo" -gt 5 ]; then
    echo "$nome: levou $tempo s"; falhas=$((falhas + 1))
  fi
}

caso "gerenciador que nunca toma a tela" "exec sleep 600" 1 "não tomou a tela em 3 s"
caso "gerenciador que termina" "exit 3" 1 "terminou antes de tomar a tela"
caso "openbox" "" 0 "_NET_CLIENT_LIST(WINDOW)"
exit $((falhas > 0))
