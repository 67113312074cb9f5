#!/usr/bin/env python3
"""Drives the game's UDP link between network namespaces (made by
tests/support/netns.sh): probes of the game's link in instances 1 and 2, the
Python test peer in instance 3. Every wait is for a line of output (with a
guard of 60 s against a hang); a failed expectation ends the run with
status 1.

  udp_netns.py PROBE PEER_SCRIPT    (NETNS_DIR from the helper)
"""
import os
import queue
import re
import subprocess
import sys
import threading

NETNS_DIR = os.environ["NETNS_DIR"]
GUARD = 60


def fail(text):
    print("FAILED: " + text, flush=True)
    sys.exit(1)


class Machine:
    def __init__(self, name, instance, argv):
        self.name = name
        self.reports = 0
        self.lines = queue.Queue()
        self.proc = subprocess.Popen([os.path.join(NETNS_DIR, "run%d" % instance)] + argv, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def say(self, line):
        print("%s <- %s" % (self.name, line), flush=True)
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def expect(self, pattern):
        """The next line of this machine's own reports that matches; others are shown and passed over."""
        while True:
            try:
                line = self.lines.get(timeout=GUARD)
            except queue.Empty:
                fail("%s: no line matching %r within %d s" % (self.name, pattern, GUARD))
            if line is None:
                fail("%s ended (status %s) before a line matching %r" % (self.name, self.proc.wait(), pattern))
            if not line.startswith(("probe:", "peer:")):
                self.reports += 1  # the link's own reports of what it drops
                continue
            print("%s -> %s" % (self.name, line), flush=True)
            match = re.search(pattern, line)
            if match:
                return match

    def ask(self, command, pattern):
        self.say(command)
        return self.expect(pattern)

    def quit(self):
        self.say("quit")
        status = self.proc.wait(timeout=GUARD)
        # What is left of its output (a sanitizer report ends up here).
        while True:
            line = self.lines.get(timeout=GUARD)
            if line is None:
                break
            if line.startswith(("probe:", "peer:")) or "Sanitizer" in line or "ERROR" in line:
                print("%s -> %s" % (self.name, line), flush=True)
            else:
                self.reports += 1
        if status != 0:
            fail("%s ended with status %d" % (self.name, status))
        print("%s: %d reports of dropped datagrams" % (self.name, self.reports), flush=True)


def stats(machine):
    m = machine.ask("stats", r"^probe: received (\d+) bad (\d+) peers (\d+) (\S+) most (\d+)")
    return {"received": int(m.group(1)), "bad": int(m.group(2)), "peers": int(m.group(3)), "list": m.group(4),
            "most": int(m.group(5))}


def wait_received(machine, count):
    for _ in range(GUARD * 10):
        s = stats(machine)
        if s["received"] >= count:
            return s
        threading.Event().wait(0.1)
    fail("%s never received %d packets" % (machine.name, count))


def main():
    probe, peer_script = sys.argv[1], sys.argv[2]
    host = Machine("host", 1, [probe])
    joiner = Machine("joiner", 2, [probe])
    peer = Machine("peer", 3, ["python3", peer_script])

    host.ask("open", r"^probe: open 1 10\.77\.0\.1$")
    joiner.ask("open", r"^probe: open 1 10\.77\.0\.2$")
    peer.ask("bind 10.77.0.3", r"^peer: bound")

    print("== a second program in one namespace cannot have the port", flush=True)
    second = Machine("second", 1, [probe])
    second.ask("open", r"^probe: open 0 Unable to bind network socket$")
    second.quit()

    print("== a broadcast search lasts 5 s and collects every listing with its player count", flush=True)
    host.ask("host Valley 3", r"^probe: hosting Valley players 3")
    peer.ask("host PyPeer 2", r"^peer: hosting PyPeer")
    m = joiner.ask("search", r"^probe: search (\d+) ms (\d+) replies")
    if int(m.group(1)) < 5000 or int(m.group(2)) != 2:
        fail("broadcast search: %s ms, %s replies (5000 ms or more and 2 expected)" % (m.group(1), m.group(2)))
    listings = {joiner.expect(r"^probe: listing ").string for _ in range(2)}
    if listings != {"probe: listing Valley players 3 host 10.77.0.1", "probe: listing PyPeer players 2 host 10.77.0.3"}:
        fail("listings found: %s" % sorted(listings))
    peer.expect(r"^peer: got srvq from 10\.77\.0\.2 len 4$")  # the broadcast reached the third machine

    print("== a typed search ends at the first reply", flush=True)
    joiner.ask("open 10.77.0.1", r"^probe: open 1")
    m = joiner.ask("search", r"^probe: search (\d+) ms (\d+) replies")
    if int(m.group(1)) >= 4500 or int(m.group(2)) != 1:
        fail("typed search: %s ms, %s replies (under 4500 ms and 1 expected)" % (m.group(1), m.group(2)))
    joiner.expect(r"^probe: listing Valley players 3 host 10\.77\.0\.1$")

    print("== joining: srvj gets srja with the peer list", flush=True)
    joiner.ask("join 10.77.0.1", r"^probe: join 1 peers 10\.77\.0\.1,10\.77\.0\.2$")
    peer.say("send 10.77.0.1 srvj")
    peer.expect(r"^peer: got srja from 10\.77\.0\.1 len 168 count 3$")
    if stats(host)["list"] != "10.77.0.1,10.77.0.2,10.77.0.3":
        fail("host's peers after two joins")

    print("== data to every player reaches every peer and the sender", flush=True)
    host.ask("send", r"^probe: sent to 10\.77\.0\.1,10\.77\.0\.2,10\.77\.0\.3$")
    peer.expect(r"^peer: got data from 10\.77\.0\.1 len 24$")
    for machine in (host, joiner):
        s = wait_received(machine, 1)
        if s["bad"] != 0:
            fail("%s: bad packets" % machine.name)
    # A packet built by the peer from the protocol's description passes the game's checks.
    peer.ask("data 10.77.0.2", r"^peer: data sent")
    if wait_received(joiner, 2)["bad"] != 0:
        fail("the peer's packet failed the game's checks")

    print("== a lying host admits no one and lists nothing", flush=True)
    joiner.ask("open 10.77.0.3", r"^probe: open 1")
    for kind in ("short", "long", "count"):
        peer.ask("liar " + kind, r"^peer: lying")
        joiner.ask("join 10.77.0.3", r"^probe: join 0 ")
        if kind != "count":
            joiner.ask("search", r"^probe: search \d+ ms 0 replies")

    print("== a hostile peer: no crash, at most 40 peers, at most 256 datagrams a poll", flush=True)
    peer.ask("hostile 10.77.0.1", r"^peer: hostile sent")
    host.ask("host Valley 1", r"^probe: hosting")
    subprocess.run([os.path.join(NETNS_DIR, "run3"), "sh", "-ec",
                    "for k in $(seq 100 144); do ip addr add 10.77.0.$k/24 dev eth0; done"], check=True)
    peer.ask("joiners 10.77.0.1 45 10.77.0.100", r"^peer: joiners srja 39 srjf 6$")
    s = stats(host)
    if s["peers"] != 40:
        fail("the host lists %d peers" % s["peers"])
    before = s["received"]
    peer.ask("burst 10.77.0.1 10000", r"^peer: burst sent 10000")
    s = wait_received(host, before + 257)
    for _ in range(20):  # until the burst is all read
        again = stats(host)
        if again["received"] == s["received"]:
            break
        s = again
    if s["most"] > 256:
        fail("one poll handled %d datagrams" % s["most"])
    print("burst: %d datagrams arrived, at most %d in one poll" % (s["received"] - before, s["most"]), flush=True)

    print("== after the joins are closed: srjf, and no srvr", flush=True)
    host.ask("closejoins", r"^probe: closed")
    peer.ask("host PyPeer 2", r"^peer: hosting")  # answers nothing it is asked by the host
    peer.say("send 10.77.0.1 srvq")
    peer.say("send 10.77.0.1 srvj")
    first = peer.expect(r"^peer: got ").string
    if first != "peer: got srjf from 10.77.0.1 len 4":  # answered in order: nothing came for srvq
        fail("the first answer after closing joins: " + first)

    for machine in (host, joiner, peer):
        machine.quit()
    print("== all machines agreed", flush=True)


if __name__ == "__main__":
    main()
