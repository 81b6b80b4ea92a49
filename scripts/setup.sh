#!/usr/bin/env bash
# Installs every Debian package that the build, the program and the tests need.
# Idempotent: packages already present are skipped, so repeated runs cost a dpkg query.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config make lld
  # application
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libssl-dev libxml2-dev libcurl4-openssl-dev libzint-dev libcups2-dev libzip-dev zlib1g-dev
  libcrypt-dev libp11-dev libudev-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xmlsec1 libxml2-utils zbar-tools poppler-utils python3-aiosmtpd python3-stdnum socat softhsm2 valgrind openssl
  # the PKCS#11 spy (pkcs11-spy.so): the token tests read what was really sent to the token
  opensc-pkcs11
  umockdev libumockdev-dev
  xvfb openbox
  qt6-translations-l10n cups-daemon fonts-liberation ca-certificates python3 clang-format
  # programs the tests run: archive checks (the accountant's monthly package), the window test's X server
  # and window manager (xprop tells when the manager has taken the screen)
  unzip zip gzip xvfb xauth openbox x11-utils
  # the X test extension, which the window tests load to hold a key down with the server's own repeat
  libxtst6
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "Instalando pacotes: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
# The packaged servers start system instances; tests start their own on loopback.
if command -v service >/dev/null 2>&1; then
  $SUDO service firebird3.0 stop >/dev/null 2>&1 || true
  $SUDO service cups stop >/dev/null 2>&1 || true
fi
