#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# As root it installs what is missing; otherwise it prints the command to run.
set -euo pipefail

packages=(
  build-essential cmake pkg-config python3
  qt6-base-dev qt6-multimedia-dev
  libsndfile1-dev
  libgtest-dev googletest libbenchmark-dev
  locales
  clang libclang-rt-14-dev
)
# Tests read and write numbers under these locales, whose decimal comma and dotless i break
# locale-bound code.
locales=(de_DE.UTF-8 tr_TR.UTF-8)

has_locale() { locale -a 2>/dev/null | grep -qix "$(echo "$1" | sed 's/UTF-8/utf8/')"; }

make_locales() {
  for l in "${locales[@]}"; do
    has_locale "$l" || localedef -i "${l%%.*}" -f UTF-8 "$l"
  done
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

missing_locales=()
for l in "${locales[@]}"; do has_locale "$l" || missing_locales+=("$l"); done

[ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages or locales. Please run:" >&2
  [ ${#missing[@]} -eq 0 ] || echo "  sudo apt-get install -y ${missing[*]}" >&2
  for l in "${missing_locales[@]}"; do echo "  sudo localedef -i ${l%%.*} -f UTF-8 $l" >&2; done
  exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
make_locales
