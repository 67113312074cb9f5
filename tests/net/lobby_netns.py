#!/usr/bin/env python3
"""Network games between headless runners, one per network namespace
(tests/support/netns.sh): the host chooses a scenario only it holds, every
machine sets its ready mark, the host sends the file and every machine
starts and plays in lockstep. Each machine traces its day ends; the traces
must agree on shared state. Waits are for printed lines (the runner's
--timeout bounds its own waits, GUARD the driver's).

  lobby_netns.py FVNTOOL TITLE LARGE_TITLE   (NETNS_DIR from the helper)
"""
import os
import re
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sessions_netns  # noqa: E402  (Machine: a runner driven on its standard input)

fail = sessions_netns.fail
NETNS_DIR = os.environ["NETNS_DIR"]
GUARD = 240
# What a machine prints of a damaged or dropped packet, whenever one comes.
PACKET_REPORTS = ("Checksum is invalid", "Datasize is invalid", "Bad packet", "Dropped packet", "\tDropped packet")
sessions_netns.GUARD = GUARD


class Runner(sessions_netns.Machine):
    def __init__(self, fvntool, instance, trace, more=(), timeout=40):
        self.trace = trace
        super().__init__(instance, [fvntool, "world", "run", "--timeout", str(timeout), "--step", "1440", "--trace",
                                    trace] + list(more) + ["-"])

    def wait_for(self, pattern):
        while True:
            m = re.search(pattern, self.next_line())
            if m:
                return m

    def printed(self, line):
        """What the line prints: the lines before the table of a "session print" after it,
        without the reports of damaged packets, which the simulated loss makes at any time
        (the session's counters count them)."""
        self.say(line, "session print")
        lines = []
        while True:
            line = self.next_line()
            if line.startswith("session kind="):
                return lines
            if not line.startswith(PACKET_REPORTS):
                lines.append(line)

    def counts(self):
        """This machine's refusal and parking counters, as one line."""
        self.say("session print")
        return self.wait_for(r"^session counts (.*)$").group(1)

    def players(self):
        """{id: flags} of this machine's session table."""
        self.say("session print")
        table = {}
        while True:
            line = self.next_line()
            if line.startswith("session kind="):
                self.hosting = " hosting=1 " in line
            m = re.match(r"session player id=(\w+) .*flags=(\d+)", line)
            if m:
                table[m.group(1)] = int(m.group(2))
            if line.startswith("session counts "):
                return table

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


def meet(machines, seed):
    """The first machine hosts a lobby and the others join it, until each lists them all."""
    host, clients = machines[0], machines[1:]
    host.say("session open", "session host Lobby", "lobby seed %d" % seed)
    for c in clients:
        c.say("session open 10.77.0.1", "session join Lobby")
    for m in machines:
        m.say("session wait players %d" % len(machines))


def start_game(machines, title, seed, opponents):
    """The first machine hosts and the others join (meet); then begin."""
    meet(machines, seed)
    return begin(machines, title, opponents)


def begin(machines, title, opponents):
    """In a lobby the machines have met in: the host chooses the title with
    the opponents, every machine sets its ready mark and the game starts:
    each machine's "lobby started" line after its first two words."""
    host = machines[0]
    host.say("lobby file %s" % title, "lobby opponents %d" % opponents)
    same_records(machines, r"^lobby opponents=%d " % opponents)
    for m in machines:
        m.say("lobby ready")
    for m in machines:
        m.say("lobby start")
    return [m.wait_for(r"^lobby started (.*)$").group(1) for m in machines]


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
        counts = m.counts()
        # Under loss a batch that came before a lost one is parked until the
        # lost one is sent again (seconds later); it must then run.
        deadline = time.monotonic() + GUARD
        while simulate and " parked=0 " not in " " + counts and time.monotonic() < deadline:
            time.sleep(0.5)
            counts = m.counts()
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


def until(what, test):
    deadline = time.monotonic() + GUARD
    while not test():
        if time.monotonic() > deadline:
            fail("never: %s" % what)
        time.sleep(0.2)


MEMBER = "%08x" % 0x02340567  # the id lobby_hostile.py joins with


def member(*addresses):
    """A member (lobby_hostile.py at 10.77.0.3) only the machines at addresses admit."""
    peer = sessions_netns.Machine(3, ["python3", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                              "lobby_hostile.py"), "member"] + list(addresses))
    while peer.next_line() != "hostile: joined":
        pass
    return peer


def let_go(peer):
    peer.say("leave")
    while peer.next_line() != "hostile: left":
        pass
    peer.proc.stdin.close()
    peer.proc.wait(timeout=GUARD)


def chosen_pair(fvntool, title, tag, seed):
    """A host and a client in one lobby with the host's file chosen: their traces and runners."""
    traces = [os.path.join(NETNS_DIR, "%s%d.trace" % (tag, n)) for n in (1, 2)]
    pair = [Runner(fvntool, n, traces[n - 1]) for n in (1, 2)]
    host, client = pair
    host.say("session open", "session host Lobby", "lobby seed %d" % seed)
    client.say("session open 10.77.0.1", "session join Lobby")
    for m in pair:
        m.say("session wait players 2")
    host.say("lobby file %s" % title)
    same_records(pair, r'^lobby status=0 title="%s" ' % title)
    return traces, pair


def stray_member(fvntool, title):
    """A member only the client admitted (the host never did): the client
    leaves it out at the start and the pair plays on alike."""
    print("== a member the host never admitted", flush=True)
    traces, pair = chosen_pair(fvntool, title, "stray", 11)
    host, client = pair
    peer = member("10.77.0.2")
    until("the client lists the member", lambda: MEMBER in client.players())
    for m in pair:
        m.say("lobby ready", "lobby start")
    for m in pair:
        started = m.wait_for(r"^lobby started (.*)$").group(1)
        if "humans=2" not in started:
            fail("%s started %r" % (m.name, started))
    if MEMBER in client.players():
        fail("the client still lists the member the host never admitted")
    let_go(peer)
    for m in pair:
        m.say("days 28")
    for m in pair:
        m.wait_for(r"^at ")
        m.close()
    compare(fvntool, traces)


def lacking_member(fvntool, title, late=False):
    """A member (lobby_hostile.py) the host and one client admitted, and a
    second client that never listed it: at the start that client shows text
    4590 and leaves; the member leaves while the others wait for every
    machine's world, and the two that started play on alike. Late: that
    client reads its start line only after it has left (the host's start
    came while it waited for its next line), and still starts nothing."""
    print("== a client lacking a member the others list%s" % (", its start read late" if late else ""), flush=True)
    traces = [os.path.join(NETNS_DIR, "lacking%d.trace" % n) for n in (1, 2, 4)]
    host, client, lacking = [Runner(fvntool, n, t) for n, t in zip((1, 2, 4), traces)]
    host.say("session open", "session host Lobby", "lobby seed 13")
    for c in (client, lacking):
        c.say("session open 10.77.0.1", "session join Lobby")
    for m in (host, client, lacking):
        m.say("session wait players 3")
    host.say("lobby file %s" % title)
    same_records([host, client, lacking], r'^lobby status=0 title="%s" ' % title)
    peer = member("10.77.0.1", "10.77.0.2")
    # The host's record for the new member has reached both that list it.
    same_records([host, client], r"^seat \d+ human 3 ")
    if MEMBER in lacking.players():
        fail("the lacking client lists the member")
    for m in (host, client, lacking):
        m.say("lobby ready")
    peer.say("ready")
    for m in (host, client) if late else (host, client, lacking):
        m.say("lobby start")
    if late:
        ended = lacking.wait_for(r"^session ended: .*|lobby started").string
        if "list other players than this one" not in ended:
            fail("the lacking client should leave with text 4590 at the host's start: %r" % ended)
        lacking.say("lobby start")
    line = lacking.wait_for(r"the game did not start|lobby started").string
    print("the lacking client: %s" % line, flush=True)
    if "list other players than this one" not in line:
        fail("the lacking client should leave with text 4590: %r" % line)
    if lacking.proc.wait(timeout=GUARD) != 1:
        fail("the lacking client's run should end with status 1")
    let_go(peer)
    for m in (host, client):
        m.wait_for(r"^lobby started ")
        m.say("CMD_SET_SPEED step=127 speed=10", "days 28")
    for m in (host, client):
        m.wait_for(r"^at ")
    # Both left players are gone from the tables once their drops have run.
    for m in (host, client):
        if len(m.players()) != 2:
            fail("%s still lists a player that left: %r" % (m.name, m.players()))
    for m in (host, client):
        m.close()
    compare(fvntool, traces[:2])


def host_hand_over(fvntool, title):
    """The host of a running game of three dies without a word: the clients'
    clocks stand still until they judge it silent (90 s), the first other
    player in table order takes its place and drops it, and the two play on
    alike."""
    print("== the host killed in a running game", flush=True)
    traces = [os.path.join(NETNS_DIR, "handover%d.trace" % n) for n in (1, 2, 3)]
    machines = [Runner(fvntool, n, t, timeout=200) for n, t in zip((1, 2, 3), traces)]
    host, clients = machines[0], machines[1:]
    start_game(machines, title, 31, 1)
    for m in machines:
        m.say("CMD_SET_SPEED step=127 speed=10", "days 5")
    for m in machines:
        m.wait_for(r"^at ")
    kill_tree(host.proc.pid)
    killed = time.monotonic()
    # The new host's first commands (the old host's drop) run at its first
    # grant, ten seconds of top speed ahead: some 400 days.
    for c in clients:
        c.say("days 500")
    for c in clients:
        c.wait_for(r"^at ")
    print("the clients played on after %.0f s" % (time.monotonic() - killed), flush=True)
    hosting = []
    for c in clients:
        table = c.players()
        if len(table) != 2:
            fail("%s still lists the dead host: %r" % (c.name, table))
        hosting += [c.name] if c.hosting else []
        counts = c.counts()
        if "parked=0 " not in counts:
            fail("%s holds parked batches: %s" % (c.name, counts))
    if len(hosting) != 1:
        fail("one client should host now, not %r" % hosting)
    for c in clients:
        c.close()
    compare(fvntool, traces[1:])


def compare(fvntool, traces):
    out = subprocess.run([fvntool, "world", "compare"] + traces, capture_output=True, text=True)
    print(out.stdout.strip(), flush=True)
    if out.returncode != 0 or not out.stdout.startswith("identical"):
        fail("the traces differ: %s %s" % (out.stdout, out.stderr))


def kill_tree(pid, signal=9):
    """Kills a process this driver started and everything below it at once (no
    goodbye); with another signal, sends it that signal (a stop, a resume)."""
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            children = [int(c) for c in f.read().split()]
    except OSError:
        children = []
    for child in children:
        kill_tree(child, signal)
    try:
        os.kill(pid, signal)
    except ProcessLookupError:
        pass


def sent_bytes(instance):
    """The bytes machine instance has sent on its link."""
    out = subprocess.run([os.path.join(NETNS_DIR, "run%d" % instance), "cat", "/proc/net/dev"],
                         capture_output=True, text=True).stdout
    return int(re.search(r"eth0:\s*(?:\d+\s+){8}(\d+)", out).group(1))


def killed_host(fvntool, title):
    """The host dies while it sends the file (its link held to 1500 bytes a
    second): the client gives up with text 4591 and leaves the session."""
    print("== the host killed during the file transfer", flush=True)
    host, client = Runner(fvntool, 1, os.devnull), Runner(fvntool, 2, os.devnull)
    host.say("session simulate bandwidth=4", "session open", "session host Lobby", "lobby seed 7")
    client.say("session open 10.77.0.1", "session join Lobby")
    for m in (host, client):
        m.say("session wait players 2")
    host.say("lobby file %s" % title)
    same_records([host, client], r'^lobby status=0 title="%s" ' % title)
    before = sent_bytes(1)
    for m in (host, client):
        m.say("lobby ready", "lobby start")
    deadline = time.monotonic() + GUARD
    while sent_bytes(1) - before < 4000:
        if time.monotonic() > deadline:
            fail("the host never began sending the file")
        time.sleep(0.05)
    kill_tree(host.proc.pid)
    killed = time.monotonic()
    line = client.wait_for(r"the game did not start|lobby started")
    waited = time.monotonic() - killed
    print("the client gave up after %.0f s: %s" % (waited, line.string), flush=True)
    if "did not arrive from the host" not in line.string or waited > 125:
        fail("the client should show text 4591 within 125 s")
    if client.proc.wait(timeout=GUARD) != 1:
        fail("the client's run should end with status 1")
    maps = os.path.join(NETNS_DIR, "home2", ".tarn", "fvn", "maps")
    if os.path.isdir(maps) and any(title in f for f in os.listdir(maps)):
        fail("a part of the file was written: %r" % os.listdir(maps))


def hostile_lobby(fvntool, title):
    """Lobby commands a client may not send, or with bad fields, and a game
    file from a member that is not the host: refused or ignored, the record
    unchanged; the honest pair then plays on."""
    print("== a hostile member in the lobby", flush=True)
    traces, honest = chosen_pair(fvntool, title, "guarded", 99)
    host, client = honest
    hostile = sessions_netns.Machine(3, ["python3", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                 "lobby_hostile.py")])
    while hostile.next_line() != "hostile: joined":
        pass
    for m in honest:
        m.say("session wait players 3")
    joined = same_records(honest, r"^seat \d+ human 2 ")
    hostile.say("go")
    while hostile.next_line() != "hostile: done":
        pass
    for m in honest:
        m.chats(1)
    if same_records(honest) != joined:
        fail("the hostile commands changed the record: %r against %r" % (same_records(honest), joined))
    # Seven are refused for who sends them; the short one for its bytes.
    counts = host.counts()
    refused = [int(re.search(r"refused-%s=(\d+)" % what, counts).group(1)) for what in ("commands", "bytes")]
    if refused[0] < 7 or refused[1] < 1:
        fail("the host refused too few of the hostile commands: %s" % counts)
    for m in honest:
        m.say("session wait players 2", "lobby ready")
    for m in honest:
        m.say("lobby start")
    for m in honest:
        m.wait_for(r"^lobby started ")
        m.say("days 28")
    for m in honest:
        m.wait_for(r"^at ")
        m.close()
    out = subprocess.run([fvntool, "world", "compare"] + traces, capture_output=True, text=True)
    print(out.stdout.strip(), flush=True)
    if out.returncode != 0:
        fail("the honest traces differ: %s" % out.stdout)


SET_RANDOM_SEED = 43


def seed_commands(log):
    """(minute, seed) of every seed command a command log holds."""
    with open(log, "rb") as f:
        data = f.read()
    found, at = [], 0
    while at + 12 <= len(data):
        minute, kind, size = struct.unpack_from("<iii", data, at)
        if kind == SET_RANDOM_SEED:
            found.append((minute, struct.unpack_from("<i", data, at + 4 + 12)[0]))
        at += 4 + size
    return found


def synch_error(fvntool, title):
    """A client changes its player's cash outside the command path: the host
    reports the synch error with the players' money, and the new seed it
    posts is applied on both machines at the same minute (their command logs)."""
    print("== a client out of step", flush=True)
    logs = [os.path.join(NETNS_DIR, "synch%d.log" % n) for n in (1, 2)]
    pair = [Runner(fvntool, n, os.devnull, ["--record-commands", logs[n - 1]]) for n in (1, 2)]
    host, client = pair
    local = re.search(r"local=(\d+)", start_game(pair, title, 5, 4)[1]).group(1)
    for m in pair:
        m.say("CMD_SET_SPEED step=127 speed=10", "days 3")
    for m in pair:
        m.wait_for(r"^at ")
    client.say("set-cash %s 123456" % local)
    # The machines compare their sums at the first day of each month.
    for m in pair:
        m.say("days 30")
    # The host may end its days before the client's sums arrive: its report
    # and its day end come in either order.
    seen = {}
    while len(seen) < 3:
        line = host.next_line()
        for key, pattern in (("report", r"^Synch Error!$"), ("money", r"allPlayerMoney"), ("at", r"^at ")):
            if key not in seen and re.search(pattern, line):
                seen[key] = line
    print("host: %s %s" % (seen["report"], seen["money"]), flush=True)
    client.wait_for(r"^at ")
    # The seed runs at the minute the host gave it (at most the grant of two
    # seconds at top speed, 80 days, ahead), on both, as they play on.
    for m in pair:
        m.say("days 90")
    end = min(int(m.wait_for(r"^at .*minute (\d+)").group(1)) for m in pair)
    for m in pair:
        m.close()
    # Seeds of a minute the clocks have passed (one at the last minute may wait).
    seeds = [[(minute, seed) for minute, seed in seed_commands(log) if minute < end] for log in logs]
    print("seeds set (minute, seed): %r" % seeds[0], flush=True)
    if not seeds[0] or seeds[0] != seeds[1]:
        fail("the new seed is not applied alike: %r against %r" % (seeds[0], seeds[1]))


def main():
    fvntool, title, large = sys.argv[1], sys.argv[2], sys.argv[3]
    stray_member(fvntool, title)
    lacking_member(fvntool, title)
    lacking_member(fvntool, title, late=True)
    host_hand_over(fvntool, title)
    synch_error(fvntool, title)
    hostile_lobby(fvntool, title)
    killed_host(fvntool, large)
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
