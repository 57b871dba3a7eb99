#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   tools/setup.sh run    install what is missing, build, start the program
#   tools/setup.sh test   install what is missing, build, run every test
#   tools/setup.sh deps   only install what is missing
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-pdf-dev
    qt6-translations-l10n libgl-dev
    firebird3.0-server-core libfbclient2 firebird-dev firebird3.0-utils
    libcurl4-openssl-dev libzip-dev libxlsxwriter-dev
    poppler-utils python3-aiosmtpd fonts-dejavu-core
)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Instalando: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --parallel "$(nproc)"
}

case "${1:-}" in
    deps) install_missing ;;
    run)
        install_missing
        build
        exec build/bin/talvoro
        ;;
    test)
        install_missing
        build
        cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 600
        ;;
    *) echo "usage: $0 run|test|deps" >&2; exit 2 ;;
esac
