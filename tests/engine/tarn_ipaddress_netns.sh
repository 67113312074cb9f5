#!/usr/bin/env bash
# The own address on a machine whose host name maps to 127.0.1.1 (as Debian's
# /etc/hosts does): in a network namespace of its own (tests/support/netns.sh,
# with a mount and a host-name namespace for the hosts file and the name)
# with a loopback and one interface at 10.0.0.2; no packet leaves it.
set -euo pipefail
NETNS_UNSHARE_EXTRA="-m -u"
. "$(dirname "$0")/../support/netns.sh"
netns_enter "$0" "$@"

hosts=$(mktemp)
trap 'rm -f "$hosts"' EXIT
printf '127.0.0.1 localhost\n127.0.1.1 fvnhost\n' >"$hosts"
mount --bind "$hosts" /etc/hosts
hostname fvnhost
ip link set lo up

check() {
  local expected=$1; shift
  local got
  got=$("$PROBE" "$@")
  if [ "$got" != "$expected" ]; then echo "probe $*: expected $expected, got $got"; exit 1; fi
  echo "probe $*: $got"
}

check none                     # only the loopback
ip link add fvn0 type veth peer name fvn1
ip addr add 10.0.0.2/24 dev fvn0
check none                     # the interface is not up yet
ip link set fvn0 up
check 10.0.0.2
check 10.0.0.5 10.0.0.5        # the configured key wins
check 10.0.0.2 "not-an-address"
hostname 10.0.0.9              # a host name without an entry, read as an address
check 10.0.0.9
