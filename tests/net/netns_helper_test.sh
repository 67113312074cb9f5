#!/usr/bin/env bash
# The namespace helper's three outcomes, on a network test of its own (one
# instance that finds its address, its route and its HOME's "ipaddress"): it
# runs where the machine makes namespaces; with `unshare` refusing (a stub
# first on PATH) it prints the skipped line and exits 77, and so does the
# probe that ./test.sh ends with; with `ip` missing it fails instead of
# skipping.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
helper=$here/../support/netns.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

{
  echo '#!/usr/bin/env bash'
  echo 'set -euo pipefail'
  echo ". \"$helper\""
  echo 'netns_enter "$0" "$@"'
  echo 'netns_make 1'
  echo 'netns_run 1 ip -br addr show dev eth0 | grep -q " 10\.77\.0\.1/24"'
  echo 'netns_run 1 ip route show default | grep -q "dev eth0"'
  echo 'netns_run 1 sh -c '\''cat "$HOME/.tarn/userprofile.txt"'\'' | grep -qx "ipaddress=10.77.0.1"'
  echo 'echo "inside: ok"'
} >"$work/one.sh"

# expect WHAT STATUS OUTPUT COMMAND...: the command's status and whole output.
expect() {
  local what=$1 status=$2 output=$3 got gotStatus
  shift 3
  got=$("$@" 2>&1)
  gotStatus=$?
  if [ "$gotStatus" != "$status" ] || [ "$got" != "$output" ]; then
    echo "FAILED: $what: status $gotStatus, output:"
    printf '%s\n' "$got"
    echo "expected status $status and: $output"
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

verdict=$(bash "$helper" probe)
case "$verdict" in
  "== network namespaces: available (root)" | "== network namespaces: available (user namespace)")
    expect "a network test where namespaces can be made" 0 "inside: ok" bash "$work/one.sh" ;;
  *)
    echo "this machine refuses namespaces ($verdict): the skip is what it can show"
    expect "a network test here" 77 "${verdict#== network namespaces: }" bash "$work/one.sh" ;;
esac

mkdir "$work/stub"
printf '#!/bin/sh\necho "unshare: unshare failed: Operation not permitted" >&2\nexit 1\n' >"$work/stub/unshare"
chmod +x "$work/stub/unshare"
refusal="skipped: this machine cannot make network namespaces (unshare: unshare failed: Operation not permitted)"
expect "a test where unshare refuses" 77 "$refusal" env PATH="$work/stub:$PATH" bash "$work/one.sh"
expect "the probe where unshare refuses" 77 "== network namespaces: $refusal" \
  env PATH="$work/stub:$PATH" bash "$helper" probe

# Every tool the helper names but ip.
mkdir "$work/noip"
ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$work/noip/python3"
for tool in unshare nsenter timeout; do ln -s "$(command -v "$tool")" "$work/noip/$tool"; done
missing="netns: missing tool: ip (tools/scripts/deps.sh installs iproute2, python3 and util-linux)"
expect "a test without ip" 1 "$missing" env PATH="$work/noip" "$BASH" "$work/one.sh"
expect "the probe without ip" 1 "$missing" env PATH="$work/noip" "$BASH" "$helper" probe

[ "$failures" = 0 ] || exit 1
