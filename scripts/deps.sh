#!/usr/bin/env bash
# Installs the Debian packages that building and running the game need, and with them (unless
# "game" is asked for) what the tests, benchmarks and fuzz targets need.
#   scripts/deps.sh         everything: the game, its tests, benchmarks and fuzz targets
#   scripts/deps.sh game    the game alone, as a player needs it
#   --dry-run               only names what is missing, installs nothing
# As root it installs what is missing; otherwise it prints the command to run.
set -euo pipefail

what=all dry_run=0
for arg in "$@"; do
  case "$arg" in
    game | all) what="$arg" ;;
    --dry-run) dry_run=1 ;;
    *) echo "usage: $0 [game|all] [--dry-run]" >&2; exit 2 ;;
  esac
done

game_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-multimedia-dev
  # The window system plugin of a desktop without X; X's comes with Qt itself.
  qt6-wayland
  libsndfile1-dev
)
check_packages=(
  python3
  libgtest-dev googletest libbenchmark-dev
  locales
  clang libclang-rt-14-dev
  # The small removable disk on which an area edit is tried: vfat where the kernel can mount it,
  # else exFAT through FUSE.
  dosfstools exfatprogs exfat-fuse
)
# Tests read and write numbers under these locales, whose decimal comma and dotless i break
# locale-bound code.
check_locales=(de_DE.UTF-8 tr_TR.UTF-8)

packages=("${game_packages[@]}")
locales=()
if [ "$what" = all ]; then
  packages+=("${check_packages[@]}")
  locales+=("${check_locales[@]}")
fi

has_locale() { locale -a 2>/dev/null | grep -qix "$(echo "$1" | sed 's/UTF-8/utf8/')"; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

missing_locales=()
for l in "${locales[@]}"; do has_locale "$l" || missing_locales+=("$l"); done

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ]; then
  [ $dry_run -eq 0 ] || echo "Nothing is missing."
  exit 0
fi

if [ $dry_run -eq 1 ]; then
  [ ${#missing[@]} -eq 0 ] || echo "Missing packages: ${missing[*]}"
  [ ${#missing_locales[@]} -eq 0 ] || echo "Missing locales: ${missing_locales[*]}"
  exit 0
fi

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
for l in "${missing_locales[@]}"; do localedef -i "${l%%.*}" -f UTF-8 "$l"; done
