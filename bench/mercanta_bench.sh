#!/bin/sh
# Runs every benchmark executable built under this folder, one after the other, and prints their
# figures. Arguments go to each of them (e.g. --benchmark_filter=Assinar).
set -u
pasta=$(cd "$(dirname "$0")" && pwd)
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
falhas=0
achou=0
for exe in $(find "$pasta" -mindepth 2 -maxdepth 2 -type f -perm -u+x ! -path '*/CMakeFiles/*' | sort); do
    achou=1
    echo "== $(basename "$exe")"
    "$exe" "$@" || { echo "== $(basename "$exe") failed" >&2; falhas=1; }
done
if [ "$achou" -eq 0 ]; then
    echo "no benchmark built (is libbenchmark-dev installed?)" >&2
    exit 1
fi
exit $falhas
