#!/usr/bin/env python3
"""A test peer of the game's local network protocol, written from its
description rather than from the game's code: UDP port 7242, datagrams of a
four-letter tag ("srvq", "srvr", "srvj", "srja", "srjf", "data") and a
payload whose integers are little-endian; a session listing of 47 bytes, a
peer list of an int32 count and 40 addresses, packets of an 8-byte header
(payload length, 0, the low 16 bits of the game's checksum taken with that
field 0, message id, fragment index) and at most 247 payload bytes.

Commands on standard input, one a line; every line it prints starts with
"peer:".

  bind ADDRESS             the socket on port 7242; ADDRESS is this machine's
  host NAME PLAYERS        answer "srvq" with a listing and "srvj" with the peer list
  liar KIND                answer "srvj" and "srvq" with lies: short, long, count
  send ADDRESS TAG         a datagram of the tag and no payload
  data ADDRESS             one good packet
  hostile ADDRESS          short datagrams, unknown tags, lying lengths, a stranger's "srja"
  joiners ADDRESS N FIRST  "srvj" from N addresses FIRST, FIRST + 1, ... of this machine
  burst ADDRESS N          N "data" datagrams as fast as they go
  quit

Every datagram that arrives is printed: "peer: got TAG from ADDRESS len N"
with the count of a peer list or the name and players of a listing.
"""
import select
import socket
import struct
import sys

PORT = 7242


def checksum32(data):
    """The game's 32-bit checksum: a shift-and-add over the bytes."""
    a = 0
    s = 0
    for b in data:
        a = (b + 2 * a + (b << 17) + ((a & 0xFF000000) >> 22)) & 0xFFFFFFFF
        s = (s + b) & 0xFFFFFFFF
    a = (a + (s >> 16) + (s << 16) + s) & 0xFFFFFFFF
    return (a + (a >> 16)) & 0xFFFFFFFF


def packet(payload, message_id, fragment):
    head = struct.pack("<BBHHH", len(payload), 0, 0, message_id, fragment)
    total = head + payload
    return struct.pack("<BBHHH", len(payload), 0, checksum32(total) & 0xFFFF, message_id, fragment) + payload


def listing(name, host_address, players, session_id=0x00110022, host_id=0x00330044):
    raw_name = name.encode()[:27].ljust(28, b"\0")
    return struct.pack("<IiIi", session_id, host_id, host_address, players) + raw_name + b"\0\0\0"


def peer_list(count, addresses):
    slots = list(addresses)[:40] + [0] * (40 - min(40, len(addresses)))
    return struct.pack("<i", count) + b"".join(struct.pack("=I", a) for a in slots)


def address_number(dotted):
    """The address as the game holds it: network order, read as a little-endian word."""
    return struct.unpack("=I", socket.inet_aton(dotted))[0]


def say(text):
    print("peer: " + text, flush=True)


class Peer:
    def __init__(self):
        self.sock = None
        self.own = "0.0.0.0"
        self.mode = None
        self.name = ""
        self.players = 1
        self.peers = []

    def bind(self, address):
        self.own = address
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
        # Every local address, as the game binds, so that broadcasts arrive; the joiners' sockets share the port.
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("", PORT))
        self.peers = [address_number(address)]
        say("bound " + address)

    def send(self, address, data):
        self.sock.sendto(data, (address, PORT))

    def receive(self):
        data, (source, _) = self.sock.recvfrom(2048)
        tag = data[:4].decode("latin-1")
        payload = data[4:]
        extra = ""
        if tag == "srja" and len(payload) >= 4:
            extra = " count %d" % struct.unpack("<i", payload[:4])[0]
        elif tag == "srvr" and len(payload) == 47:
            players = struct.unpack("<i", payload[12:16])[0]
            extra = " name %s players %d" % (payload[16:44].split(b"\0")[0].decode(), players)
        say("got %s from %s len %d%s" % (tag, source, len(data), extra))
        self.answer(tag, source)

    def answer(self, tag, source):
        if self.mode == "host":
            if tag == "srvq":
                self.send(source, b"srvr" + listing(self.name, address_number(self.own), self.players))
            elif tag == "srvj":
                if address_number(source) not in self.peers:
                    self.peers.append(address_number(source))
                self.send(source, b"srja" + peer_list(len(self.peers), self.peers))
        elif self.mode in ("short", "long", "count"):
            good = peer_list(2, [address_number(self.own), address_number(source)])
            if tag == "srvj":
                lie = {"short": good[:-1], "long": good + b"\0", "count": struct.pack("<i", 41) + good[4:]}
                self.send(source, b"srja" + lie[self.mode])
            elif tag == "srvq":
                whole = listing("Liar", address_number(self.own), 1)
                self.send(source, b"srvr" + (whole[:-1] if self.mode == "short" else whole + b"\0"))

    def hostile(self, address):
        for n in range(4):
            self.send(address, b"srvq"[:n])
        for tag in (b"SRVQ", b"xxxx", b"srv\0", b"dat "):
            self.send(address, tag + b"\1\2\3")
        good_list = peer_list(1, [address_number(self.own)])
        self.send(address, b"srja" + good_list)            # from a stranger
        self.send(address, b"srja" + good_list[:-1])       # 163 bytes
        self.send(address, b"srja" + good_list + b"\0")    # 165 bytes
        self.send(address, b"srja" + struct.pack("<i", 41) + good_list[4:])
        self.send(address, b"srja" + struct.pack("<i", -7) + good_list[4:])
        whole = listing("Liar", 0, 1)
        self.send(address, b"srvr" + whole[:-1])
        self.send(address, b"srvr" + whole + b"\0")
        self.send(address, b"srvr" + whole)                # not searching there
        self.send(address, b"data" + b"\0" * 7)            # shorter than a packet
        self.send(address, b"data" + packet(b"x" * 10, 5, 0)[:-1])
        self.send(address, b"data" + b"\xff" * 1400)       # as long as a datagram may be
        say("hostile sent")

    def joiners(self, address, count, first):
        base = address_number(first)
        answers = {}
        sockets = []
        for n in range(count):
            own = socket.inet_ntoa(struct.pack("=I", socket.htonl(socket.ntohl(base) + n)))
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            s.bind((own, PORT))
            s.sendto(b"srvj", (address, PORT))
            sockets.append(s)
        for s in sockets:
            ready, _, _ = select.select([s], [], [], 20)
            if not ready:
                answers["none"] = answers.get("none", 0) + 1
                continue
            data, _ = s.recvfrom(2048)
            tag = data[:4].decode("latin-1")
            answers[tag] = answers.get(tag, 0) + 1
            s.close()
        say("joiners " + " ".join("%s %d" % (k, v) for k, v in sorted(answers.items())))

    def burst(self, address, count):
        junk = b"data" + b"\x01\x02\x03"
        for _ in range(count):
            self.sock.sendto(junk, (address, PORT))
        say("burst sent %d" % count)

    def command(self, line):
        words = line.split()
        if not words:
            return True
        verb = words[0]
        if verb == "quit":
            return False
        if verb == "bind":
            self.bind(words[1])
        elif verb == "host":
            self.mode, self.name, self.players = "host", words[1], int(words[2])
            say("hosting " + self.name)
        elif verb == "liar":
            self.mode = words[1]
            say("lying " + self.mode)
        elif verb == "send":
            self.send(words[1], words[2].encode())
            say("sent " + words[2])
        elif verb == "data":
            self.send(words[1], b"data" + packet(b"from the peer", 9, 0))
            say("data sent")
        elif verb == "hostile":
            self.hostile(words[1])
        elif verb == "joiners":
            self.joiners(words[1], int(words[2]), words[3])
        elif verb == "burst":
            self.burst(words[1], int(words[2]))
        else:
            say("unknown command " + verb)
        return True


def main():
    peer = Peer()
    pending = b""
    while True:
        sources = [sys.stdin.buffer] + ([peer.sock] if peer.sock else [])
        ready, _, _ = select.select(sources, [], [])
        if peer.sock in ready:
            peer.receive()
        if sys.stdin.buffer in ready:
            chunk = sys.stdin.buffer.read1(4096)
            if not chunk:
                return
            pending += chunk
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                if not peer.command(line.decode()):
                    return


if __name__ == "__main__":
    main()
