#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   tools/setup.sh run    install what is missing, build, start the program
#   tools/setup.sh test   install what is missing, build, run every test
#   tools/setup.sh sanitize  the same in build-asan/ under AddressSanitizer and
#                         UndefinedBehaviorSanitizer; any report fails its test
#   tools/setup.sh deps   only install what is missing
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-pdf-dev
    qt6-translations-l10n libgl-dev
    firebird3.0-server-core libfbclient2 firebird-dev firebird3.0-utils
    libcurl4-openssl-dev libzip-dev libxlsxwriter-dev
    poppler-utils python3-aiosmtpd openssl fonts-dejavu-core ccache lld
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

# A compiler cache, when there is one, makes a second build of unchanged sources quick.
launcher() {
    command -v ccache >/dev/null && echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    return 0
}

# Line tables (-g1) are enough for backtraces and profiles, and build a third faster.
build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" $(launcher) >/dev/null
    cmake --build build --parallel "$(nproc)"
}

# Halt at the first report of either sanitizer, so the test that caused it fails. The leak
# checker stays off: its thread tracer crashes at exit on some CI machines (signal 11 while
# stopping the engine's and Qt PDF's threads), failing tests that passed.
# Unoptimised: instrumented code compiles a third faster so, and the tests spend their
# time in Qt and the engine, which are not instrumented anyway.
SANITIZE_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

sanitize() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(launcher) \
        -DCMAKE_CXX_FLAGS="$SANITIZE_FLAGS" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1" \
        -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE_FLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$SANITIZE_FLAGS" \
        -DTALVORO_BENCH=OFF >/dev/null
    export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=0:exitcode=23"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    cmake --build build-asan --parallel "$(nproc)"
    cd build-asan && ctest --output-on-failure --parallel "$(nproc)" --timeout 900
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
    sanitize)
        install_missing
        sanitize
        ;;
    *) echo "usage: $0 run|test|sanitize|deps" >&2; exit 2 ;;
esac
