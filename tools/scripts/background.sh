# Builds that run beside the test suite at the lowest priority, taking only
# the processor time the suite leaves idle (its tests wait on X servers and
# network peers); sourced by test.sh and .ci/run.
#   fvn_background LOG COMMAND...   starts COMMAND, its output in LOG, at the
#                                   niceness FVN_BACKGROUND_NICE (19)
#   fvn_background_wait LOG         waits for it; on failure shows LOG and fails
# A script that stops early stops its background builds with it.

declare -A FVN_BACKGROUND=()

fvn_background() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  # A process group of its own, so that the whole build can be stopped, in
  # the caller's session: a new session would be a scheduling group of its
  # own, which the kernel shares the cores with evenly whatever its nice.
  perl -e 'setpgrp(0, 0) or die "setpgrp: $!"; exec @ARGV or die "$ARGV[0]: $!"' nice -n "${FVN_BACKGROUND_NICE:-19}" "$@" >"$log" 2>&1 &
  FVN_BACKGROUND[$log]=$!
  trap fvn_background_stop EXIT
}

fvn_background_stop() {
  local pid
  for pid in "${FVN_BACKGROUND[@]}"; do
    kill -- -"$pid" 2>/dev/null || true
  done
}

fvn_background_wait() {
  local log=$1 status=0
  wait "${FVN_BACKGROUND[$log]}" || status=$?
  unset "FVN_BACKGROUND[$log]"
  if [ "$status" != 0 ]; then
    tail -n 80 "$log"
    echo "FAILED: $log (status $status)" >&2
    return 1
  fi
}
