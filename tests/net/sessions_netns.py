#!/usr/bin/env python3
"""Headless sessions between network namespaces (tests/support/netns.sh):
one runner per namespace, driven line by line on its standard input. Lines
that wait (a join, "session wait ...") are bounded by the runner's
--timeout, so a machine that never gets what it waits for ends with the
line named; the driver waits for printed lines, with a guard against a hang.
Between the steps every machine's printed table is read, so that a chat
line goes out only once every machine knows every other one.

  sessions_netns.py FVNTOOL    (NETNS_DIR from the helper)
"""
import os
import queue
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import udp_netns  # noqa: E402  (its Machine: a program in a namespace, its output as a queue)

GUARD = 90


def fail(text):
    print("FAILED: " + text, flush=True)
    sys.exit(1)


class Machine(udp_netns.Machine):
    """A runner (or another program) in a namespace, driven on its standard input."""

    def __init__(self, instance, argv):
        super().__init__("m%d" % instance, instance, argv)
        self.output = []
        self.chat_lines = 0

    def say(self, *lines):
        for line in lines:
            super().say(line)

    def next_line(self):
        try:
            line = self.lines.get(timeout=GUARD)
        except queue.Empty:
            fail("%s: no output within %d s" % (self.name, GUARD))
        if line is None:
            fail("%s ended (status %s); its output:\n%s" % (self.name, self.proc.wait(), "\n".join(self.output)))
        print("%s -> %s" % (self.name, line), flush=True)
        self.output.append(line)
        return line

    def table(self):
        """Prints the table and reads it, to its last line: (host id, [player lines])."""
        self.say("session print")
        while True:
            m = re.match(r"^session kind=2 players=(\d+) host=(\w+) ", self.next_line())
            if m:
                table = m.group(2), [self.next_line() for _ in range(int(m.group(1)))]
                while not self.next_line().startswith("session counts "):
                    pass
                return table

    def chats(self, count):
        """Waits for count more chat lines of others; the chat lines printed so far."""
        self.chat_lines += count
        self.say("session wait chats %d" % self.chat_lines)
        return self.table() and [l for l in self.output if l.startswith("chat ")]

    def close(self):
        self.say("session close")
        self.proc.stdin.close()
        status = self.proc.wait(timeout=GUARD)
        for line in iter(self.lines.get, None):
            print("%s -> %s" % (self.name, line), flush=True)
        if status != 0:
            fail("%s ended with status %d" % (self.name, status))


def runner(fvntool, instance):
    return Machine(instance, [fvntool, "world", "run", "--timeout", "60", "-"])


def same_tables(machines, what):
    tables = [m.table() for m in machines]
    for m, t in zip(machines, tables):
        if t != tables[0]:
            fail("%s: %s holds %r, %s %r" % (what, m.name, t, machines[0].name, tables[0]))
    return tables[0]


def form(machines, count, name, address=""):
    host, clients = machines[0], machines[1:]
    for m in machines:
        m.say("session open" + (" " + address if address else ""))
    host.say("session host " + name)
    for c in clients:
        c.say("session join " + name)
    for m in machines:
        m.say("session wait players %d" % count)
    return same_tables(machines, "the table of %d" % count)


def check_chat(machines, tag):
    for m in machines:
        m.say("session chat %s-%s" % (tag, m.name))
    for m in machines:
        got = m.chats(len(machines) - 1)
        for other in machines:
            if other is not m and sum(l.endswith("%s-%s" % (tag, other.name)) for l in got) != 1:
                fail("%s: the line of %s once: %r" % (m.name, other.name, got))


def main():
    fvntool = sys.argv[1]
    print("== two machines: a broadcast search, chat, a client leaving", flush=True)
    pair = [runner(fvntool, 1), runner(fvntool, 2)]
    host_id, players = form(pair, 2, "Pair")
    if len(players) != 2:
        fail("two players expected: %r" % players)
    check_chat(pair, "hello")
    pair[1].close()
    pair[0].say("session wait players 1")
    after = pair[0].table()
    if after[0] != host_id or len(after[1]) != 1:
        fail("the host after the client left: %r" % (after,))
    pair[0].close()

    print("== four machines: a typed address, chat, the host leaving", flush=True)
    four = [runner(fvntool, n) for n in range(1, 5)]
    host_id, players = form(four, 4, "Four", "10.77.0.1")
    check_chat(four, "hello")
    four[0].close()
    rest = four[1:]
    for m in rest:
        m.say("session wait players 3")
    new_host, left = same_tables(rest, "the table of three")
    ids = [re.search(r"id=(\w+)", l).group(1) for l in left]
    if host_id in ids:
        fail("the old host must be gone: %r" % left)
    if new_host != min(ids):
        fail("the first other player in id order hosts: %s, not %s" % (new_host, min(ids)))
    check_chat(rest, "still")
    for m in rest:
        m.close()

    print("== a hostile member beside two honest machines", flush=True)
    honest = [runner(fvntool, 1), runner(fvntool, 2)]
    host_id, _ = form(honest, 2, "Guarded")
    hostile = Machine(3, ["python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "sessions_hostile.py")])
    for m in honest:
        m.chats(1)  # the hostile member's last line
    while hostile.next_line() != "hostile: done":
        pass
    host_after, players = same_tables(honest, "the honest tables")
    addresses = sorted(re.search(r"address=(\S+)", l).group(1) for l in players)
    if host_after != host_id or addresses != ["10.77.0.1", "10.77.0.2", "10.77.0.3"]:
        fail("the honest players, the same host, and the member at its real address: %s %r" % (host_after, players))
    member = [l for l in players if "10.77.0.3" in l][0]
    if 'name="%s"' % ("N" * 30) not in member:
        fail("the member's name ends within its field: %r" % member)
    for m in honest:
        m.close()
    print("sessions: all checks held", flush=True)


if __name__ == "__main__":
    main()
