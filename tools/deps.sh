# Sourced by run.sh and test.sh: installs the Debian packages the build needs when any is missing.
QMV_PACKAGES="cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev libgl-dev libbenchmark-dev xvfb xauth"
qmv_install_deps() {
    local missing=()
    for p in $QMV_PACKAGES; do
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
