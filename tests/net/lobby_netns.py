#!/usr/bin/env python3
"""Network games between headless runners, one per network namespace
(tests/support/netns.sh): the host chooses a scenario only it holds, every
machine sets its ready mark, the host sends the file and every machine
starts and plays in lockstep. Each machine traces its day ends; the traces
must agree on shared state. Waits are for printed lines (the runner's
--timeout bounds its own waits, GUARD the driver's).

  lobby_netns.py FVNTOOL SCENARIO_TITLE [lossy]   (NETNS_DIR from the helper)
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sessions_netns  # noqa: E402  (Machine: a runner driven on its standard input)

fail = sessions_netns.fail
NETNS_DIR = os.environ["NETNS_DIR"]
GUARD = 240
sessions_netns.GUARD = GUARD


class Runner(sessions_netns.Machine):
    def __init__(self, fvntool, instance, trace):
        self.trace = trace
        super().__init__(instance, [fvntool, "world", "run", "--timeout", "40", "--step", "1440", "--trace", trace, "-"])

    def wait_for(self, pattern):
        while True:
            m = re.search(pattern, self.next_line())
            if m:
                return m

    def printed(self, line):
        """What the line prints: the lines before the table of a "session print" after it."""
        self.say(line, "session print")
        lines = []
        while True:
            line = self.next_line()
            if line.startswith("session kind="):
                return lines
            lines.append(line)

    def record(self):
        """The lobby record as `lobby print` shows it, without the local file name."""
        return [re.sub(r' stem="[^"]*"', "", l) for l in self.printed("lobby print") if l.startswith(("lobby ", "seat "))]


def same_records(machines, want=r""):
    """Waits until every machine shows the same record, with a line matching
    want (commands travel through the host)."""
    deadline = time.monotonic() + GUARD
    while True:
        records = [m.record() for m in machines]
        if all(r == records[0] for r in records) and any(re.search(want, l) for l in records[0]):
            return records[0]
        if time.monotonic() > deadline:
            fail("the records never agreed: %r" % records)
        time.sleep(0.2)


def play(fvntool, count, title, tag, simulate="", saved=False, years=1):
    """A game of count machines on the host's file; the host saves it at the
    end as "games/<tag>.gm2" when the file is a scenario. The started lines."""
    print("== %d machines%s" % (count, tag), flush=True)
    # The clients start without the file: each run sends it again.
    for n in range(2, count + 1):
        for folder in ("maps", "games"):
            path = os.path.join(NETNS_DIR, "home%d" % n, ".tarn", "fvn", folder)
            for name in os.listdir(path) if os.path.isdir(path) else []:
                os.remove(os.path.join(path, name))
    traces = [os.path.join(NETNS_DIR, "%s%d.trace" % (tag.strip() or "pair", n)) for n in range(1, count + 1)]
    machines = [Runner(fvntool, n, traces[n - 1]) for n in range(1, count + 1)]
    host, clients = machines[0], machines[1:]
    if simulate:
        for m in machines:
            m.say("session simulate " + simulate)
    host.say("session open", "session host Lobby", "lobby seed 4242")
    for c in clients:
        c.say("session open 10.77.0.1", "session join Lobby")
    for m in machines:
        m.say("session wait players %d" % count)
    host.say("lobby file %s%s" % (title, " saved" if saved else ""))
    if not saved:
        host.say("lobby opponents %d" % (6 - count))
    same_records(machines, r'^lobby status=0 title="%s" kind=%d ' % (title, int(saved)))
    if not saved:
        same_records(machines, r"^lobby opponents=%d " % (6 - count))
    # Each client's lobby command goes through the host to every machine.
    for n, c in enumerate(clients):
        c.say("lobby preset %d" % (3 - n % 2))
        record = same_records(machines, r" preset=%d " % (3 - n % 2))
    if not any(l.startswith('lobby status=0 title="%s" kind=%d ' % (title, int(saved))) for l in record):
        fail("the chosen file: %r" % record)
    wanted = "lobby opponents=%d preset=%d " % (6 - count, 3 - (count - 2) % 2)
    if not saved and not any(l.startswith(wanted) for l in record):
        fail("the opponents and the client's preset: %r" % record)
    for m in machines:
        m.say("lobby ready")
    for m in machines:
        m.say("lobby start")
    started = [m.wait_for(r"^lobby started (.*)$").group(1) for m in machines]
    want = "%s 32x32 players=6 humans=%d" % (title, count)
    for m, s in zip(machines, started):
        if not s.startswith(want):
            fail("%s started %r, not %r" % (m.name, s, want))
    # The clients hold the file now, under the preferences folder's maps or games.
    folder, extension = ("games", ".gm2") if saved else ("maps", ".mp2")
    for n in range(2, count + 1):
        found = os.listdir(os.path.join(NETNS_DIR, "home%d" % n, ".tarn", "fvn", folder))
        if not any(f.endswith(extension) for f in found):
            fail("machine %d has no received file in %s: %r" % (n, folder, found))
    # Each machine plays its own human player.
    locals_ = [re.search(r"local=(\d+)", s).group(1) for s in started]
    if len(set(locals_)) != count:
        fail("the machines' own players: %r" % locals_)
    # Top speed, and a share trade from every machine for its own player
    # (the host takes a client's only for the client's player; whether the
    # market lets it buy depends on when it runs); then a year.
    for m, s in zip(machines, started):
        local = re.search(r"local=(\d+)", s).group(1)
        m.say("CMD_SET_SPEED step=127 speed=10", "CMD_TRADE_STOCK player=%s company=1 direction=1" % local)
    for m in machines:
        m.say("years %d" % years if years else "days 28")
    for m in machines:
        m.wait_for(r"^at \d{4}-\d\d-\d\dT")
    if not saved:
        host.say("save %s" % os.path.join(NETNS_DIR, "home1", ".tarn", "fvn", "games", "%s.gm2" % (tag.strip() or "pair")))
        host.wait_for(r"^saved ")
    books = [[l for l in m.printed("books") if not l.startswith(("session ", "CMD_"))] for m in machines]
    for m, b in zip(machines, books):
        if b != books[0]:
            fail("%s's books differ: %r against %r" % (m.name, b, books[0]))
    for m in machines:
        m.say("session print")
        counts = m.wait_for(r"^session counts (.*)$").group(1)
        # Senders are refused while a joiner is not yet a member, and the
        # simulated loss damages packets on purpose; the rest must stay 0.
        allowed = ("refused-senders", "bad-packets") if simulate else ("refused-senders",)
        print("%s: %s" % (m.name, counts), flush=True)
        if any(not f.endswith("=0") for f in counts.split() if not f.startswith(allowed)):
            fail("%s refused or parked: %s" % (m.name, counts))
        m.close()
    for m in machines:
        bad = [l for l in m.output if "Synch Error" in l or "ReceiveMessage:" in l]
        if bad:
            fail("%s: %r" % (m.name, bad))
    for t in traces[1:]:
        out = subprocess.run([fvntool, "world", "compare", traces[0], t], capture_output=True, text=True)
        print(out.stdout.strip(), flush=True)
        if out.returncode != 0 or not out.stdout.startswith("identical"):
            fail("the traces differ: %s %s" % (out.stdout, out.stderr))


def main():
    fvntool, title = sys.argv[1], sys.argv[2]
    play(fvntool, 2, title, "")
    # The pair's game saved at its end, chosen by the host and started again:
    # every machine's player is seated again.
    play(fvntool, 2, "pair", " reloaded", saved=True, years=0)
    play(fvntool, 4, title, " four")
    # Each machine loses 5 % of what it sends and delays it by up to 300 ms.
    play(fvntool, 2, title, " lossy", "loss=3 latency=2")
    print("lobby: all checks held", flush=True)


if __name__ == "__main__":
    main()
