# Sourced by scripts/run and scripts/test: installs the Debian 12 packages Kraneol needs that are
# missing. Run as root (or with sudo available).
kraneol_install() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# qt6-tools-dev and qt6-l10n-tools: Qt's translation tools (lupdate, lrelease) and their CMake
# package, which build translations/*.ts into the program; python3 reads them for the core.
# libgdal-dev: the grid files (GeoTIFF, netCDF, Surfer 7, ER Mapper); libfftw3-dev: the
# micro-levelling's directional filter.
KRANEOL_BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgl-dev qt6-translations-l10n
    qt6-tools-dev qt6-l10n-tools python3 libeigen3-dev libproj-dev libgdal-dev libfftw3-dev)
KRANEOL_TEST_PACKAGES=(libgtest-dev python3 python3-dbfread)
# locales: the sources from which scripts/test-locales.sh makes the locales of the decimal separator.
KRANEOL_TEST_PACKAGES+=(locales)
# scripts/fuzz: clang with libFuzzer and the sanitizers' runtimes.
KRANEOL_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# scripts/test-windows: the MinGW-w64 cross compiler (POSIX threads), GoogleTest's sources and
# Wine to run the programs.
KRANEOL_WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine64 python3
    python3-dbfread libeigen3-dev)
