#!/usr/bin/env python3
"""A hostile member of the local network against two honest headless
machines (10.77.0.1 hosts, 10.77.0.2 has joined): join requests with a lying
address, a taken id, ids 0, -1 and the all-players id and an unended name;
NET_LEAVE, NET_NEW_HOST and batches from outside; NET_NEW_HOST, NET_SYNCH
and a batch from a member that is not the host. It ends with one chat line
to both, the honest machines' signal to print their tables.

  sessions_hostile.py    (run at 10.77.0.3; packets as udp_peer.py builds them)
"""
import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from udp_peer import PORT, address_number, packet  # noqa: E402

HOST, CLIENT, OWN = "10.77.0.1", "10.77.0.2", "10.77.0.3"
ALL_PLAYERS = 2147483599
JOIN_REQUEST, COMMAND_BATCH, NEW_HOST, LEAVE, SYNCH, CHAT = 5, 8, 9, 12, 15, 4
OWN_ID = 0x01230456

sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.bind((OWN, PORT))
sock.settimeout(0.5)
next_id = [300]


def send_message(address, kind, payload):
    message = struct.pack("<BBH", kind, 0, (len(payload) + 3) // 247 + 1) + payload
    next_id[0] += 1
    for i in range(0, len(message), 247):
        sock.sendto(b"data" + packet(message[i:i + 247], next_id[0], i // 247), (address, PORT))


def session_player(player_id, address, name=b"Mallory"):
    head = struct.pack("<iIiiiiiiiIHB", player_id, address_number(address), 9001, 9012, 0, 0, 0, 0, 0, 7, 512, 0)
    return head + name.ljust(284, b"\0")[:284]


def listing_of_host():
    """The host's listing once its table holds both honest machines."""
    for _ in range(240):
        sock.sendto(b"srvq", (HOST, PORT))
        try:
            while True:
                data, (source, _) = sock.recvfrom(2048)
                if data[:4] == b"srvr" and source == HOST:
                    session_id, host_id, _, players = struct.unpack("<IiIi", data[4:20])
                    if players == 2:
                        return host_id
        except socket.timeout:
            pass
    print("hostile: the host never listed two players", flush=True)
    sys.exit(1)


def main():
    host_id = listing_of_host()
    print("hostile: host %08x" % (host_id & 0xFFFFFFFF), flush=True)
    both = (HOST, CLIENT)
    # From outside: only a join request is taken.
    for address in both:
        send_message(address, LEAVE, b"")
        send_message(address, NEW_HOST, struct.pack("<i", 0x00010001))
        send_message(address, COMMAND_BATCH, struct.pack("<iii", 1, 0, 0))
        for bad in (0, -1, ALL_PLAYERS, 0x7D010001, host_id):
            send_message(address, JOIN_REQUEST, session_player(bad, OWN))
        # A lying address and a name that never ends: taken at the source, the name cut.
        send_message(address, JOIN_REQUEST, session_player(OWN_ID, "10.77.0.9", b"N" * 284))
    time.sleep(1)
    # A member that is not the host claims the host's roles.
    for address in both:
        send_message(address, NEW_HOST, struct.pack("<i", OWN_ID))
        send_message(address, SYNCH, bytes(30))
        send_message(address, COMMAND_BATCH, struct.pack("<iii", 1, 0, 0))
    time.sleep(1)
    for address in both:
        send_message(address, CHAT, b"hostile-done\0")
    print("hostile: done", flush=True)


if __name__ == "__main__":
    main()
