#!/usr/bin/env bash
# The one helper of every network test: network namespaces, made as root
# with `unshare -n` and otherwise in a user namespace (`unshare -r -n`), so
# that tests talk over a network of their own and no packet leaves it.
#
# Sourced by a test script:
#   . tests/support/netns.sh
#   netns_enter "$0" "$@"   re-runs the script inside a fresh namespace under
#                           the time limit; inside, it returns at once
#   netns_make 3            a bridge and instance namespaces 1..3 at
#                           10.77.0.1..3/24, each with a default route (the
#                           limited broadcast leaves) and a HOME whose
#                           .tarn/userprofile.txt sets "ipaddress"
#   netns_run 2 CMD...      CMD in instance 2 with its HOME, under the time limit
#   "$NETNS_DIR/run2" CMD   the same, as a program (for test drivers)
# Run alone:
#   netns.sh probe          "== network namespaces: available (root)",
#                           "... available (user namespace)" or the skipped line
#
# Outcomes: a missing tool (unshare, ip, python3, nsenter, timeout) is a
# failure (status 1). Before anything else a probe makes what the tests make
# (a namespace with a bridge, a veth pair and an address); only when the
# system refuses it does a test print "skipped: this machine cannot make
# network namespaces (REASON)" and exit 77. After a successful probe every
# failure is status 1.
#
# Settings: NETNS_TIME_LIMIT (seconds for the whole test, 300),
# NETNS_RUN_LIMIT (seconds for one netns_run, 120), NETNS_UNSHARE_EXTRA
# (more namespaces for the test itself, e.g. "-m -u").

NETNS_TOOLS="unshare ip python3 nsenter timeout"
: "${NETNS_TIME_LIMIT:=300}"
: "${NETNS_RUN_LIMIT:=120}"
: "${NETNS_UNSHARE_EXTRA:=}"

netns_require_tools() {
  local tool
  for tool in $NETNS_TOOLS; do
    if [ -z "$(command -v "$tool")" ]; then
      echo "netns: missing tool: $tool (tools/scripts/deps.sh installs iproute2, python3 and util-linux)"
      exit 1
    fi
  done
}

# Sets NETNS_MODE (root or user) and NETNS_UNSHARE, or NETNS_REFUSAL and status 1.
netns_probe() {
  local out status
  if [ "$(id -u)" -eq 0 ]; then
    NETNS_MODE=root
    NETNS_UNSHARE="unshare -n"
  else
    NETNS_MODE=user
    NETNS_UNSHARE="unshare -r -n"
  fi
  # shellcheck disable=SC2086
  out=$(timeout 30 $NETNS_UNSHARE sh -c '
    ip link add fvnprobe0 type bridge &&
    ip link add fvnprobe1 type veth peer name fvnprobe2 &&
    ip link set fvnprobe2 master fvnprobe0 &&
    ip addr add 10.77.0.1/24 dev fvnprobe1 &&
    ip link set fvnprobe0 up && ip link set fvnprobe1 up && ip link set fvnprobe2 up' 2>&1) && return 0
  status=$?
  NETNS_REFUSAL=$(printf '%s\n' "$out" | sed '/^[[:space:]]*$/d' | tail -n 1)
  [ -n "$NETNS_REFUSAL" ] || NETNS_REFUSAL="status $status"
  return 1
}

netns_skip_line() {
  echo "skipped: this machine cannot make network namespaces ($NETNS_REFUSAL)"
}

netns_enter() {
  [ "${NETNS_INSIDE:-}" = 1 ] && return 0
  netns_require_tools
  local script
  script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  shift
  if ! netns_probe; then
    netns_skip_line
    exit 77
  fi
  # shellcheck disable=SC2086
  NETNS_INSIDE=1 NETNS_MODE=$NETNS_MODE exec timeout -k 10 "$NETNS_TIME_LIMIT" \
    $NETNS_UNSHARE $NETNS_UNSHARE_EXTRA bash "$script" "$@"
}

NETNS_HOLDERS=()

netns_cleanup() {
  local pid
  for pid in "${NETNS_HOLDERS[@]}"; do kill "$pid" || true; done
  [ -n "${NETNS_DIR:-}" ] && rm -rf "$NETNS_DIR"
  return 0
}

# Waits for a condition (a command), checking every 50 ms; fails after 20 s.
netns_wait_for() {
  local what=$1 n
  shift
  for ((n = 0; n < 400; n++)); do
    "$@" && return 0
    sleep 0.05
  done
  echo "netns: gave up waiting for $what"
  exit 1
}

netns_in_own_namespace() { [ "$(readlink "/proc/$1/ns/net")" != "$(readlink /proc/self/ns/net)" ]; }
netns_port_forwarding() { ip -d link show dev "$1" | grep -q "bridge_slave state forwarding"; }

netns_make() {
  local count=$1 i pid home
  NETNS_DIR=$(mktemp -d)
  trap netns_cleanup EXIT
  trap 'exit 124' TERM INT
  ip link set lo up
  ip link add fvnbr0 type bridge
  ip link set fvnbr0 up
  for ((i = 1; i <= count; i++)); do
    # No output of its own: a holder left behind must not keep the test's output open.
    unshare -n sleep "$NETNS_TIME_LIMIT" <&- >&- 2>&- &
    pid=$!
    NETNS_HOLDERS+=("$pid")
    netns_wait_for "namespace $i" netns_in_own_namespace "$pid"
    ip link add "fvnh$i" type veth peer name "fvnp$i"
    ip link set "fvnp$i" master fvnbr0
    ip link set "fvnp$i" up
    ip link set "fvnh$i" netns "$pid"
    nsenter -t "$pid" -n sh -ec "
      ip link set lo up
      ip link set fvnh$i name eth0
      ip addr add 10.77.0.$i/24 dev eth0
      ip link set eth0 up
      ip route add default dev eth0"
    netns_wait_for "bridge port $i" netns_port_forwarding "fvnp$i"
    home=$NETNS_DIR/home$i
    mkdir -p "$home/.tarn"
    echo "ipaddress=10.77.0.$i" >"$home/.tarn/userprofile.txt"
    cat >"$NETNS_DIR/run$i" <<EOF
#!/bin/sh
exec env HOME="$home" timeout -k 10 "$NETNS_RUN_LIMIT" nsenter -t "$pid" -n "\$@"
EOF
    chmod +x "$NETNS_DIR/run$i"
  done
  export NETNS_DIR
}

netns_run() {
  local i=$1
  shift
  "$NETNS_DIR/run$i" "$@"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case "${1:-}" in
    probe)
      netns_require_tools
      if netns_probe; then
        if [ "$NETNS_MODE" = root ]; then
          echo "== network namespaces: available (root)"
        else
          echo "== network namespaces: available (user namespace)"
        fi
      else
        echo "== network namespaces: $(netns_skip_line)"
        exit 77
      fi
      ;;
    *)
      echo "usage: netns.sh probe" >&2
      exit 2
      ;;
  esac
fi
