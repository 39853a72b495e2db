# Shared set-up for scripts/test and scripts/play: makes sure the Debian packages we build
# on are present. As root it installs what is missing; otherwise it names them and stops.
TOPPLE_PACKAGES=(
  cmake g++ ninja-build pkg-config python3
  libbullet-dev libglfw3-dev libepoxy-dev libopenal-dev libstb-dev libglm-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev libboost-dev
  fonts-dejavu-core libgl1-mesa-dri xvfb xauth
  python3-jsonschema
  librsvg2-bin  # the icon's sizes, drawn from dist/topple.svg at build time
)

topple_missing_packages() {
  local p
  for p in "${TOPPLE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

topple_install_deps() {
  local missing
  missing=$(topple_missing_packages | tr '\n' ' ')
  [ -z "${missing// /}" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing >/dev/null
  else
    echo "missing Debian packages: $missing" >&2
    echo "install them with: sudo apt-get install $missing" >&2
    exit 1
  fi
}

# TOPPLE_JOBS caps the parallel build and test jobs (default: every core).
topple_jobs() { echo "${TOPPLE_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }
