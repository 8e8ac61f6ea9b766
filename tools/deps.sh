# Sourced by run.sh and test.sh: installs the Debian packages a build needs when any is missing.
# Running the program needs only these.
QMV_RUN_PACKAGES="cmake ninja-build g++ qt6-base-dev libgl-dev"
# Tests, benchmarks, fuzz targets and screenshots need the rest too.
QMV_TEST_PACKAGES="$QMV_RUN_PACKAGES clang libclang-rt-14-dev libbenchmark-dev xvfb xauth"
qmv_install_deps() {
    local missing=()
    for p in $1; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}
