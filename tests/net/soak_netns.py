#!/usr/bin/env python3
"""The long run of a network game (soak_netns.sh): four machines, the host
and three clients, start the host's scenario with two computer opponents and
play YEARS years a day at a time under simulated loss and latency (from
the lobby on), each posting a share trade for its own player every month.
The host is killed without a word in the middle of year 3 and the last
client in the middle of year 6; the others play on. At the end it prints
the synch errors and bad packets each machine saw, the longest stall (the
longest wait between two day ends of one machine) and whether the
survivors' traces agree.

  soak_netns.py FVNTOOL TITLE YEARS   (NETNS_DIR from the helper)
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lobby_netns  # noqa: E402  (Runner, start_game, kill_tree, compare)
import sessions_netns  # noqa: E402

NETNS_DIR = os.environ["NETNS_DIR"]
MONTH_DAYS = 30
HAND_OVER_LIMIT = 300


class Machine(lobby_netns.Runner):
    """A runner whose day ends are timed as they arrive."""

    def __init__(self, fvntool, instance, trace):
        self.day_ends = []  # (arrival, date)
        self.synch_errors = 0
        # A host that dies without a word is replaced after 90 s of silence:
        # the clocks stand still that long.
        super().__init__(fvntool, instance, trace, timeout=HAND_OVER_LIMIT)

    def _read(self):
        for line in self.proc.stdout:
            line = line.rstrip("\n")
            # Day ends are only timed: thousands would crowd the queue.
            if line.startswith("at "):
                self.day_ends.append((time.monotonic(), line[3:13]))
                continue
            self.synch_errors += "Synch Error" in line
            self.lines.put(line)
        self.lines.put(None)

    def feed(self, lines):
        self.proc.stdin.write("".join(l + "\n" for l in lines))
        self.proc.stdin.flush()


def wait_days(machine, count):
    deadline = time.monotonic() + lobby_netns.GUARD * 4
    while len(machine.day_ends) < count:
        if machine.proc.poll() is not None:
            time.sleep(1)  # its last lines
            said = [l for l in iter(machine.lines.get_nowait, None)] if not machine.lines.empty() else []
            sessions_netns.fail("%s ended (status %s) after %d days: %s" % (
                machine.name, machine.proc.returncode, len(machine.day_ends), "\n".join(said[-15:])))
        if time.monotonic() > deadline:
            sessions_netns.fail("%s stalled after %d days" % (machine.name, len(machine.day_ends)))
        time.sleep(0.05)


def longest_stall(machines):
    """The longest wait between two day ends of one machine, and where."""
    stall, where = 0.0, ""
    for m in machines:
        for (before, _), (after, date) in zip(m.day_ends, m.day_ends[1:]):
            if after - before > stall:
                stall, where = after - before, "%s before %s" % (m.name, date)
    return stall, where


def main():
    fvntool, title, years = sys.argv[1], sys.argv[2], int(sys.argv[3])
    traces = [os.path.join(NETNS_DIR, "soak%d.trace" % n) for n in range(1, 5)]
    machines = [Machine(fvntool, n, traces[n - 1]) for n in range(1, 5)]
    host = machines[0]
    for m in machines:
        m.say("session simulate loss=3 latency=2")
    local = {}
    for m, started in zip(machines, lobby_netns.start_game(machines, title, 2026, 2)):
        local[m] = re.search(r"local=(\d+)", started).group(1)
        m.say("CMD_SET_SPEED step=127 speed=10")
    began = time.monotonic()
    live = list(machines)
    kills = {2 * 12 + 6: host, 5 * 12 + 6: machines[3]}  # month index: who dies in it
    for month in range(years * 12):
        for m in live:
            m.feed(["CMD_TRADE_STOCK player=%s company=1 direction=%d" % (local[m], month % 2)]
                   + ["days 1"] * MONTH_DAYS)
        victim = kills.get(month)
        if victim in live:
            # Ten days into the month on a survivor, the victim dies at once.
            witness = next(m for m in live if m is not victim)
            wait_days(witness, month * MONTH_DAYS + 10)
            lobby_netns.kill_tree(victim.proc.pid)
            live.remove(victim)
            print("killed %s at %s" % (victim.name, witness.day_ends[-1][1]), flush=True)
        for m in live:
            wait_days(m, (month + 1) * MONTH_DAYS)
        if month % 12 == 11:
            print("year %d done after %.0f s (%s); synch errors %d, longest stall %.1f s (%s)"
                  % (month // 12 + 1, time.monotonic() - began, live[0].day_ends[-1][1],
                     sum(m.synch_errors for m in machines), *longest_stall(machines)), flush=True)
    synch = {m.name: m.synch_errors for m in machines}
    counts = {}
    for m in live:
        counts[m.name] = m.counts()
    for m in live:
        m.close()
    stall, where = longest_stall(machines)
    print("soak: %d years in %.0f s" % (years, time.monotonic() - began))
    print("soak: synch errors %s" % synch)
    for name, c in counts.items():
        print("soak: %s %s" % (name, c))
    print("soak: longest stall %.1f s (%s)" % (stall, where))
    lobby_netns.compare(fvntool, [traces[1], traces[2]])
    print("soak: done", flush=True)


if __name__ == "__main__":
    main()
