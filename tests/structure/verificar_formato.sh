#!/usr/bin/env bash
# Checks that every tracked C++ source follows the checked-in .clang-format.
# To format after a change: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t arquivos < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t arquivos < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
clang-format --dry-run --Werror "${arquivos[@]}"
echo "formatação: ${#arquivos[@]} arquivos conferidos"
