#!/usr/bin/env python3
"""A hostile member of a lobby beside two honest headless machines
(10.77.0.1 hosts, 10.77.0.2 has joined): it joins, then sends the host lobby
commands a client may not send or whose fields are bad (another player's
ready mark and file status, a drop, a file choice, a whole record, a start
before everybody is ready, a preset, an opponent step and options out of
range, a file status for a player nobody lists, a short command) and a game
file, as if it were the host, once the driver says so (a line on its
standard input). Then one chat line, the honest machines' signal to look at
their records, and it leaves.

Run as "member ADDRESS...", it is an honest-looking member only the
machines at those addresses admit: it joins them, sets its own ready mark at
the host once the driver says "ready" and leaves them at "leave".

  lobby_hostile.py [member ADDRESS...]   (run at 10.77.0.3; packets as udp_peer.py builds them)
"""
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# Its socket at 10.77.0.3 and its way of sending a message serve here too.
from sessions_hostile import CLIENT, HOST, OWN, listing_of_host, send_message, session_player  # noqa: E402

JOIN_REQUEST, COMMAND, CHAT, LEAVE, FILE = 5, 7, 4, 12, 16
OWN_ID = 0x02340567


def command(kind, size, payload=b""):
    return struct.pack("<iii", kind, size, 0) + payload.ljust(size - 12, b"\0")


def member(addresses):
    for address in addresses:
        send_message(address, JOIN_REQUEST, session_player(OWN_ID, OWN))
    print("hostile: joined", flush=True)
    for line in sys.stdin:
        if line.strip() == "ready":
            send_message(HOST, COMMAND, command(8, 16, struct.pack("<i", OWN_ID)))
            print("hostile: ready", flush=True)
        elif line.strip() == "leave":
            break
    for address in addresses:
        send_message(address, LEAVE, b"")
    print("hostile: left", flush=True)


def main():
    if sys.argv[1:2] == ["member"]:
        member(sys.argv[2:])
        return
    host_id = listing_of_host()
    for address in (HOST, CLIENT):
        send_message(address, JOIN_REQUEST, session_player(OWN_ID, OWN))
    print("hostile: joined", flush=True)
    sys.stdin.readline()  # the driver has seen the record with this member in it
    commands = [
        command(8, 16, struct.pack("<i", host_id)),             # the host's ready mark
        command(9, 21, struct.pack("<iiB", host_id, 0, 2)),     # the host's file status
        command(9, 21, struct.pack("<iiB", 0x7777, 0, 2)),      # a player nobody lists
        command(1, 16, struct.pack("<i", host_id)),             # a drop
        command(4, 56, b"Evil\0"),                              # a file choice
        command(5, 194),                                        # a whole record
        command(6, 13),                                         # the start, nobody ready
        command(2, 13, b"\x09"),                                # preset 9
        command(3, 13, b"\x05"),                                # five opponents at once
        command(7, 16, b"\x09\x09\x0b\x0b"),                    # options out of range
        command(2, 12),                                         # a command cut short
    ]
    for c in commands:
        send_message(HOST, COMMAND, c)
    # A game file, as only the host may send one.
    send_message(CLIENT, FILE, struct.pack("<III", 100, 0, 0) + bytes(40))
    time.sleep(2)
    for address in (HOST, CLIENT):
        send_message(address, CHAT, b"hostile: done\0")
    print("hostile: done", flush=True)
    time.sleep(2)
    for address in (HOST, CLIENT):
        send_message(address, LEAVE, b"")


if __name__ == "__main__":
    main()
