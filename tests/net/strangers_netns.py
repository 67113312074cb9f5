#!/usr/bin/env python3
"""A stranger who forges source addresses (stranger.py at 10.77.0.3) against
headless runners in network namespaces, and a host that leaves a game of
three:

  - a forged NET_LEAVE in each direction of a running pair: both play on in
    step, each still listing the other;
  - a lobby locked with partial join requests from 64 forged addresses and
    flooded with bad datagrams: an honest machine still joins, and the host
    reports the flood in a few lines;
  - a game of three humans that starts with each founding its company with a
    logo, whose host leaves: the other two drop it from their tables, hand
    its player (and no other) to the computer, and play on alike;
  - forged join requests in a lobby of two, in the host's name to the client
    and in the client's name to the host: both keep listing both, and their
    game starts;
  - partial join requests forged in a newcomer's name, holding its places at
    the host: its own request still gets it in;
  - a forged leave of a member that is busy (stopped) for seconds in a
    running pair: it stays in the game, and its real leave is taken at once.

  strangers_netns.py FVNTOOL TITLE [SCENE...]   (NETNS_DIR from the helper)
  scenes: forged locked leaves joins newcomer busy (by default the first three)
"""
import os
import re
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lobby_netns  # noqa: E402  (Runner, start_game, compare)
import sessions_netns  # noqa: E402

fail = sessions_netns.fail
NETNS_DIR = os.environ["NETNS_DIR"]
HERE = os.path.dirname(os.path.abspath(__file__))


def stranger():
    return sessions_netns.Machine(3, ["python3", os.path.join(HERE, "stranger.py")])


def wait_line(machine, text):
    while not machine.next_line().startswith(text):
        pass


def trace(name, n):
    return os.path.join(NETNS_DIR, "%s%d.trace" % (name, n))


def count(machine, name):
    return int(re.search(r"\b%s=(\d+)" % name, machine.counts()).group(1))


def members(machine):
    """The host's id and each player's id and address as the machine lists them."""
    host, players = machine.table()
    return host, [re.match(r"session player (id=\w+ address=\S+)", p).group(1) for p in players]


def session_lines(machine):
    """What "session print" prints: the session line, the players, the leaves waiting, the counts."""
    machine.say("session print")
    lines = []
    while not lines or not lines[-1].startswith("session counts "):
        line = machine.next_line()
        if lines or line.startswith("session kind="):
            lines.append(line)
    return lines


def waiting_leaves(machine):
    """{player id: ms} of the leaves the machine has not taken yet; the number of players."""
    lines = session_lines(machine)
    leaves = {m.group(1): int(m.group(2)) for m in (re.match(r"session leave id=(\w+) waited=(\d+)", l) for l in lines) if m}
    return leaves, int(re.match(r"session kind=\d+ players=(\d+)", lines[0]).group(1))


def until(what, check):
    """Asks check (which prints and reads machines) every 0.2 s until it holds;
    fails after lobby_netns.GUARD seconds."""
    deadline = time.monotonic() + lobby_netns.GUARD
    while not check():
        if time.monotonic() > deadline:
            fail("never came: " + what)
        time.sleep(0.2)


def forged_leaves(fvntool, title):
    print("== a forged leave in each direction of a running pair", flush=True)
    pair = [lobby_netns.Runner(fvntool, n, trace("forged", n)) for n in (1, 2)]
    lobby_netns.start_game(pair, title, 17, 1)
    for m in pair:
        m.say("CMD_SET_SPEED step=127 speed=10", "days 3")
    for m in pair:
        m.wait_for(r"^at ")
    peer = stranger()
    peer.say("leave 10.77.0.2 10.77.0.1")
    wait_line(peer, "stranger: leave sent")
    peer.say("leave 10.77.0.1 10.77.0.2")
    wait_line(peer, "stranger: leave sent")
    peer.say("quit")
    for m in pair:
        m.say("days 28")
    for m in pair:
        m.wait_for(r"^at ")
    for m in pair:
        table = m.players()
        if len(table) != 2:
            fail("%s dropped a player on a forged leave: %r" % (m.name, table))
        counts = m.counts()
        if "refused-leaves=0 " in counts:
            fail("%s took the forged leave for the member's: %s" % (m.name, counts))
    for m in pair:
        m.close()
    lobby_netns.compare(fvntool, [trace("forged", n) for n in (1, 2)])


def join_held_lobby(fvntool, attack, held):
    """Machine 1 hosts a lobby; the stranger's lines (attack) hold partial
    join requests there, until the host holds `held` of them (the attack
    stands); machine 2 joins all the same. The host and the newcomer."""
    host = lobby_netns.Runner(fvntool, 1, os.devnull)
    host.say("session open", "session host Lobby")
    host.table()  # hosting: the attack reaches its socket
    peer = stranger()
    peer.say(*attack)
    until("%d partial messages held at the host" % held, lambda: count(host, "outside-held") == held)
    newcomer = lobby_netns.Runner(fvntool, 2, os.devnull)
    newcomer.say("session open 10.77.0.1", "session join Lobby", "session wait players 2")
    host.say("session wait players 2")
    tables = [m.table() for m in (host, newcomer)]
    if len(tables[0][1]) != 2 or tables[0] != tables[1]:
        fail("the newcomer did not get in: %r" % tables)
    peer.say("stop")
    wait_line(peer, "stranger: lockout done")
    peer.say("quit")
    return host, newcomer


def locked_lobby(fvntool):
    print("== a lobby held by partial joins from 64 forged addresses, and a flood of bad datagrams", flush=True)
    # Every place for messages from outside is taken.
    host, client = join_held_lobby(fvntool, ["junk 10.77.0.1 20000", "lockout 10.77.0.1 10.77.0.100 64 60"], 256)
    counts = host.counts()
    bad = int(re.search(r"bad-packets=(\d+)", counts).group(1))
    reports = [l for l in host.output if "Dropped packet" in l or "Bad packet" in l]
    print("host: %d bad packets, %d report lines" % (bad, len(reports)), flush=True)
    # Ten reports a second at most: the flood and its stragglers take a few seconds.
    if bad < 1000 or len(reports) > 100:
        fail("the flood of bad datagrams was not reported a few lines a second")
    for m in (host, client):
        m.close()


def host_leaves(fvntool, title):
    print("== the host leaves a game of three that began with foundings", flush=True)
    traces = [trace("three", n) for n in (1, 2, 3)]
    # Machine 3 is the stranger's elsewhere; here the third runner takes it.
    machines = [lobby_netns.Runner(fvntool, n, t) for n, t in zip((1, 2, 3), traces)]
    started = lobby_netns.start_game(machines, title, 23, 1)
    locals_ = [re.search(r"local=(\d+)", s).group(1) for s in started]
    for n, (m, local) in enumerate(zip(machines, locals_)):
        m.say("CMD_FOUND_COMPANY player=%s name=Line%d capital=500000 investment=100000 logo=%d" % (local, n, 3 + n),
              "CMD_SET_SPEED step=127 speed=10", "days 5")
    for m in machines:
        m.wait_for(r"^at ")
    host, clients = machines[0], machines[1:]
    host.close()
    for c in clients:
        c.say("days 500")
    for c in clients:
        c.wait_for(r"^at ")
    for c in clients:
        table = c.players()
        if len(table) != 2:
            fail("%s still lists the host that left: %r" % (c.name, table))
    books = [[l for l in c.printed("books") if not l.startswith(("session ", "CMD_"))] for c in clients]
    if books[0] != books[1]:
        fail("the clients' books differ: %r against %r" % (books[0], books[1]))
    text = "\n".join(books[0])
    for n, local in enumerate(locals_):
        if not re.search(r"^company \d+ Line%d chairman=%s " % (n, local), text, re.M):
            fail("the company founded by machine %d: %s" % (n + 1, text))
        human = re.search(r"^player %s .*\n  portrait=\d+\n  human=(\d)" % local, text, re.M)
        if not human or human.group(1) != ("0" if n == 0 else "1"):
            fail("player %s should be %s: %s" % (local, "the computer's" if n == 0 else "human", text))
    for c in clients:
        c.close()
    lobby_netns.compare(fvntool, traces[1:])


def forged_joins(fvntool, title):
    print("== forged join requests in a lobby of two, in the host's name and in the client's", flush=True)
    pair = [lobby_netns.Runner(fvntool, n, trace("joins", n)) for n in (1, 2)]
    host, client = pair
    lobby_netns.meet(pair, 29)
    tables = [members(m) for m in pair]
    refused = [count(m, "refused-leaves") for m in pair]
    peer = stranger()
    peer.say("join 10.77.0.1 10.77.0.2 00070007")  # as the host, to the client
    wait_line(peer, "stranger: join sent")
    peer.say("join 10.77.0.2 10.77.0.1 00080008")  # as the client, to the host
    wait_line(peer, "stranger: join sent")
    peer.say("quit")

    def settled():
        now = [members(m) for m in pair]
        if now != tables:
            fail("a forged join request changed the tables: %r, were %r" % (now, tables))
        # The client refuses at once; the host asks the client, which answers.
        return all(count(m, "refused-leaves") > r for m, r in zip(pair, refused))
    until("both machines refusing the forged requests", settled)
    lobby_netns.begin(pair, title, 1)
    for m in pair:
        if len(m.players()) != 2:
            fail("%s does not list both in the game: %r" % (m.name, m.players()))
        m.say("CMD_SET_SPEED step=127 speed=10", "days 3")
    for m in pair:
        m.wait_for(r"^at ")
        m.close()
    lobby_netns.compare(fvntool, [trace("joins", n) for n in (1, 2)])


def newcomer_kept_out(fvntool):
    print("== partial join requests forged in a newcomer's name every 3 s", flush=True)
    # The newcomer's four places are taken.
    for m in join_held_lobby(fvntool, ["lockout 10.77.0.1 10.77.0.2 1 300 3"], 4):
        m.close()


def busy_member(fvntool, title):
    print("== a forged leave of a member stopped for seconds in a running pair", flush=True)
    pair = [lobby_netns.Runner(fvntool, n, trace("busy", n)) for n in (1, 2)]
    host, client = pair
    lobby_netns.start_game(pair, title, 37, 1)
    for m in pair:
        m.say("CMD_SET_SPEED step=127 speed=10", "days 3")
    for m in pair:
        m.wait_for(r"^at ")
    own = re.search(r" own=(\w+) ", session_lines(client)[0]).group(1)
    refused = count(host, "refused-leaves")
    # The client reads nothing for as long as the host's queries wait, and more.
    lobby_netns.kill_tree(client.proc.pid, signal.SIGSTOP)
    peer = stranger()
    peer.say("leave 10.77.0.2 10.77.0.1")
    wait_line(peer, "stranger: leave sent")
    peer.say("quit")

    def waited(least):
        leaves, players = waiting_leaves(host)
        if players != 2:
            fail("the host dropped the busy member")
        return leaves.get(own, -1) >= least
    until("the forged leave waiting 4 s at the host", lambda: waited(4000))
    lobby_netns.kill_tree(client.proc.pid, signal.SIGCONT)
    until("the member's answer", lambda: count(host, "refused-leaves") > refused and not waited(0))
    for m in pair:
        m.say("days 28")
    for m in pair:
        m.wait_for(r"^at ")
    for m in pair:
        if len(m.players()) != 2:
            fail("%s lost a player: %r" % (m.name, m.players()))
    # Its real leave is taken when what the host sends it comes back, long
    # before the silence rule's 90 s (the runner's waits end after 40 s).
    client.close()
    host.say("session wait players 1")
    host.table()
    host.close()
    lobby_netns.compare(fvntool, [trace("busy", n) for n in (1, 2)])


def main():
    fvntool, title = sys.argv[1], sys.argv[2]
    scenes = sys.argv[3:] or ["forged", "locked", "leaves"]
    played = {
        "forged": lambda: forged_leaves(fvntool, title),
        "locked": lambda: locked_lobby(fvntool),
        "leaves": lambda: host_leaves(fvntool, title),
        "joins": lambda: forged_joins(fvntool, title),
        "newcomer": lambda: newcomer_kept_out(fvntool),
        "busy": lambda: busy_member(fvntool, title),
    }
    for scene in scenes:
        if scene not in played:
            fail("no scene %r: %s" % (scene, " ".join(played)))
        played[scene]()
    print("strangers: all checks held", flush=True)


if __name__ == "__main__":
    main()
