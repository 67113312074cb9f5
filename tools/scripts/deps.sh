# Debian packages the project needs; sourced by run.sh and test.sh.
# fvn_install_deps KIND: KIND is "run" (build and play) or "test" (everything).

FVN_RUN_PACKAGES="build-essential cmake ninja-build pkg-config ccache libsdl1.2-compat-dev zlib1g-dev libjpeg62-turbo-dev libx11-dev"
FVN_TEST_PACKAGES="$FVN_RUN_PACKAGES lld libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth xdotool libxfixes-dev x11-utils imagemagick sox libsox-fmt-mp3 gzip iproute2 python3"

fvn_install_deps() {
  local wanted missing=""
  if [ "$1" = "test" ]; then wanted=$FVN_TEST_PACKAGES; else wanted=$FVN_RUN_PACKAGES; fi
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  if [ -z "$missing" ]; then
    echo "== packages: all present"
    return 0
  fi
  echo "== installing:$missing"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing
}
