#!/usr/bin/env python3
"""Command batches forged from the host's address (stranger.py at 10.77.0.3)
against a running pair of headless runners in network namespaces:

  - batch 1, once giving the client's player money and once dropping the
    client from the session: the client runs neither, both still list both,
    the host reports no synch error and the two play on alike;
  - a hundred batches far ahead of the game's, under simulated loss and
    latency while the host sends bursts of batches (so that real batches
    arrive before their predecessors and must wait in the parking): none is
    parked, the client never freezes, and the two play on alike.

  forged_batches_netns.py FVNTOOL TITLE [SCENE...]   (NETNS_DIR from the helper)
"""
import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lobby_netns  # noqa: E402  (Runner, start_game, compare)
import sessions_netns  # noqa: E402
from strangers_netns import stranger, trace, wait_line  # noqa: E402

fail = sessions_netns.fail
HOST, CLIENT = "10.77.0.1", "10.77.0.2"
DROP_PLAYER, ADD_PLAYER_CASH = 1, 13


def running_pair(fvntool, title, tag, seed, simulate=""):
    """A host and a client that started the game and played a few days at top
    speed, from the start under the simulation of loss and latency given."""
    pair = [lobby_netns.Runner(fvntool, n, trace(tag, n)) for n in (1, 2)]
    started = lobby_netns.start_game(pair, title, seed, 1)
    for m in pair:
        if simulate:
            m.say("session simulate " + simulate)
        m.say("CMD_SET_SPEED step=127 speed=10", "days 3")
    for m in pair:
        m.wait_for(r"^at ")
    return pair, started


def own_id(machine):
    machine.say("session print")
    return int(machine.wait_for(r"^session kind=.* own=(\w+) ").group(1), 16)


def counted(machine, field):
    return int(re.search(r"\b%s=(\d+)" % field, machine.counts()).group(1))


def settled(machine):
    """Waits until nothing is parked (a batch that came before a lost one runs once that one is sent again)."""
    lobby_netns.until("%s holds no parked batch" % machine.name, lambda: " parked=0 " in " " + machine.counts())


def alike(pair):
    """Both list both, nothing stays parked, no synch error: the counts of each."""
    for m in pair:
        if len(m.players()) != 2:
            fail("%s does not list both machines: %r" % (m.name, m.players()))
    for m in pair:
        settled(m)
    for m in pair:
        errors = [l for l in m.output if "Synch Error" in l]
        if errors:
            fail("%s: %r" % (m.name, errors))
    return [m.counts() for m in pair]


def forged_first_batch(fvntool, title):
    print("== batch 1 forged from the host into a running pair", flush=True)
    pair, started = running_pair(fvntool, title, "first", 19)
    client = pair[1]
    local = int(re.search(r"local=(\d+)", started[1]).group(1))
    peer = stranger()
    peer.say("batch %s %s 1 %d %s" % (HOST, CLIENT, ADD_PLAYER_CASH, struct.pack("<Bi", local, 1000000).hex()),
             "batch %s %s 1 %d %s" % (HOST, CLIENT, DROP_PLAYER, struct.pack("<i", own_id(client)).hex()))
    wait_line(peer, "stranger: batch 1 sent")
    wait_line(peer, "stranger: batch 1 sent")
    peer.say("quit")
    # Past the first of a month, where the machines compare their sums.
    for m in pair:
        m.say("days 28")
    for m in pair:
        m.wait_for(r"^at ")
    counts = alike(pair)
    if counted(client, "dropped-batches") != 2:
        fail("the client should have dropped both forged batches: %s" % counts[1])
    for m in pair:
        m.close()
    lobby_netns.compare(fvntool, [trace("first", n) for n in (1, 2)])


def parking_filled(fvntool, title):
    print("== a hundred batches forged far ahead, under loss and latency", flush=True)
    pair, _ = running_pair(fvntool, title, "ahead", 29, "loss=3 latency=2")
    host, client = pair
    peer = stranger()
    peer.say("batches %s %s 1000000 100" % (HOST, CLIENT))
    wait_line(peer, "stranger: batches sent")
    peer.say("quit")
    # Each command the host posts is a batch of its own: in bursts of thirty,
    # one in twenty lost, a later batch comes before a lost one and waits
    # parked until that one is sent again.
    for _ in range(4):
        host.say(*["CMD_SET_SPEED step=127 speed=10"] * 30)
        for m in pair:
            m.say("days 40")
        for m in pair:
            m.wait_for(r"^at ")
    counts = alike(pair)
    print("client: %s" % counts[1], flush=True)
    if counted(client, "dropped-batches") != 100:
        fail("the client should have dropped the hundred forged batches, and only them: %s" % counts[1])
    for m in pair:
        m.close()
    lobby_netns.compare(fvntool, [trace("ahead", n) for n in (1, 2)])


def main():
    fvntool, title = sys.argv[1], sys.argv[2]
    scenes = sys.argv[3:] or ["first", "ahead"]
    if "first" in scenes:
        forged_first_batch(fvntool, title)
    if "ahead" in scenes:
        parking_filled(fvntool, title)
    print("forged batches: all checks held", flush=True)


if __name__ == "__main__":
    main()
