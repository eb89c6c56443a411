#!/usr/bin/env bash
# Installs the Debian packages a job needs. Idempotent and quick when
# everything is already present.
#   scripts/bootstrap.sh demo   the native build of the plug-in and the render host
#   scripts/bootstrap.sh test   also the tests, the cross builds and the benchmark peers
set -euo pipefail
job=${1:-test}

# What scripts/demo.sh needs: the native build, libpng/libjpeg for the
# plug-in's artwork, libsndfile for the render host, X11 (with its shared
# memory extension), fontconfig, FreeType and a font for the editor window.
demo_packages=(
  build-essential cmake ninja-build pkg-config
  libpng-dev libjpeg62-turbo-dev zlib1g-dev libsndfile1-dev
  libx11-dev libxext-dev libfontconfig-dev libfreetype-dev fonts-dejavu-core
)

# What scripts/test.sh needs on top: tests, benchmarks and their peers, the
# Windows and i386 cross builds with their runners, formatting, and the JACK
# server the live host's test starts (jackd2 asks through debconf whether to
# grant real-time priority; installed without questions it says no, which the
# test, running as root or without real-time, does not need).
test_packages=(
  dpkg-dev clang-format
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
  wine64 qemu-user g++-multilib lib32z1-dev
  libpixman-1-dev libspng-dev
  xvfb x11-apps libxtst-dev xdotool
  python3-cairo fonts-dejavu-extra
  sox soundstretch time
  lv2-dev lilv-utils serdi sordi
  qtractor ardour
  clang libclang-rt-14-dev
  jackd2 libjack-jackd2-dev
)

case $job in
  demo) packages=("${demo_packages[@]}") ;;
  test) packages=("${demo_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: bootstrap.sh demo|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The cross builds take libpng, libjpeg and libsndfile from Debian's sources
# (scripts/build-deps.sh): apt-get source needs deb-src entries; mirror
# whatever the machine already uses.
if [ "$job" = test ] && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  src=/etc/apt/sources.list.d/debian.sources
  if [ -f "$src" ]; then
    sed 's/^Types:.*/Types: deb-src/' "$src" | $SUDO tee /etc/apt/sources.list.d/corvalent-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/corvalent-deb-src.list >/dev/null
  fi
  $SUDO apt-get update -qq
fi
echo "bootstrap: packages for the $job job ready"
