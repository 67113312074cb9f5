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
    its player (and no other) to the computer, and play on alike.

  strangers_netns.py FVNTOOL TITLE   (NETNS_DIR from the helper)
"""
import os
import re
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
        if "refused-senders=0 " in counts:
            fail("%s took the forged leave for the member's: %s" % (m.name, counts))
        m.close()
    lobby_netns.compare(fvntool, [trace("forged", n) for n in (1, 2)])


def locked_lobby(fvntool):
    print("== a lobby held by partial joins from 64 forged addresses, and a flood of bad datagrams", flush=True)
    host = lobby_netns.Runner(fvntool, 1, os.devnull)
    client = lobby_netns.Runner(fvntool, 2, os.devnull)
    host.say("session open", "session host Lobby")
    host.table()  # hosting: the flood reaches its socket
    peer = stranger()
    peer.say("junk 10.77.0.1 20000", "lockout 10.77.0.1 10.77.0.100 64 30")
    wait_line(peer, "stranger: junk sent")
    time.sleep(3)  # the lobby's outside places are all taken
    client.say("session open 10.77.0.1", "session join Lobby", "session wait players 2")
    host.say("session wait players 2")
    tables = [m.table() for m in (host, client)]
    if len(tables[0][1]) != 2 or tables[0] != tables[1]:
        fail("the honest machine did not get in: %r" % tables)
    wait_line(peer, "stranger: lockout done")
    peer.say("quit")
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


def main():
    fvntool, title = sys.argv[1], sys.argv[2]
    scenes = sys.argv[3:] or ["forged", "locked", "leaves"]
    if "forged" in scenes:
        forged_leaves(fvntool, title)
    if "locked" in scenes:
        locked_lobby(fvntool)
    if "leaves" in scenes:
        host_leaves(fvntool, title)
    print("strangers: all checks held", flush=True)


if __name__ == "__main__":
    main()
