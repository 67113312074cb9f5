#!/usr/bin/env python3
"""Headless sessions between network namespaces (tests/support/netns.sh):
every machine runs a script of session lines at the same time; each wait of
a script is bounded by --timeout, so a machine that never gets what it
waits for ends with status 1 and the line. Then the printed tables, hosts
and chat lines are compared.

  sessions_netns.py FVNTOOL    (NETNS_DIR from the helper)
"""
import os
import re
import subprocess
import sys

NETNS_DIR = os.environ["NETNS_DIR"]
TIMEOUT = "40"


def fail(text):
    print("FAILED: " + text, flush=True)
    sys.exit(1)


def run_all(fvntool, scripts):
    """Runs each machine's script (instance n+1) at once; their outputs, in order."""
    procs = []
    for n, lines in enumerate(scripts):
        path = os.path.join(NETNS_DIR, "script%d.txt" % (n + 1))
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        procs.append(subprocess.Popen([os.path.join(NETNS_DIR, "run%d" % (n + 1)), fvntool, "world", "run",
                                       "--timeout", TIMEOUT, path], stdout=subprocess.PIPE,
                                      stderr=subprocess.STDOUT, text=True))
    outputs = []
    for n, p in enumerate(procs):
        out, _ = p.communicate(timeout=200)
        print("== machine %d (status %d)\n%s" % (n + 1, p.returncode, out), flush=True)
        if p.returncode != 0:
            fail("machine %d ended with status %d" % (n + 1, p.returncode))
        outputs.append(out.splitlines())
    return outputs


def tables(output):
    """Each 'session print' of an output: (host id, [player lines])."""
    found = []
    for i, line in enumerate(output):
        m = re.match(r"^session kind=2 players=(\d+) host=(\w+) ", line)
        if m:
            n = int(m.group(1))
            found.append((m.group(2), output[i + 1:i + 1 + n]))
    return found


def chats_from_others(output, own_name):
    return sorted(l for l in output if l.startswith("chat ") and not l.startswith("chat %s:" % own_name))


def names(count):
    return ["m%d" % (n + 1) for n in range(count)]


def check_same(tables_by_machine, index, what):
    first = tables_by_machine[0][index]
    for n, t in enumerate(tables_by_machine):
        if t[index] != first:
            fail("%s: machine %d holds %r, machine 1 %r" % (what, n + 1, t[index], first))
    return first


def main():
    fvntool = sys.argv[1]
    # The player name of each machine's preferences is empty; chat lines name
    # the sender by the words they carry instead.
    print("== two machines: a broadcast search, chat, a client leaving", flush=True)
    host = ["session open", "session host Pair", "session wait players 2", "session print", "session chat from-m1",
            "session wait chats 1", "session wait players 1", "session print", "session close"]
    client = ["session open", "session join Pair", "session wait players 2", "session print", "session chat from-m2",
              "session wait chats 1", "session close"]
    out = run_all(fvntool, [host, client])
    t = [tables(o) for o in out]
    host_id, players = check_same(t, 0, "the table of two")
    if len(players) != 2:
        fail("two players expected: %r" % players)
    for n, o in enumerate(out):
        got = [l for l in o if l.startswith("chat ")]
        other = "from-m%d" % (2 - n)
        if sum(other in l for l in got) != 1:
            fail("machine %d: the other's line once: %r" % (n + 1, got))
    after = t[0][1]
    if after[0] != host_id or len(after[1]) != 1 or host_id not in after[1][0]:
        fail("the host after the client left: %r" % (after,))

    print("== four machines: a typed address, chat, the host leaving", flush=True)
    scripts = []
    for n in range(4):
        s = ["session open 10.77.0.1"]
        s += ["session host Four"] if n == 0 else ["session join Four"]
        s += ["session wait players 4", "session print", "session chat from-m%d" % (n + 1), "session wait chats 3"]
        if n == 0:
            s += ["session close"]
        else:
            s += ["session wait players 3", "session print", "session chat done-m%d" % (n + 1),
                  "session wait chats 5", "session close"]
        scripts.append(s)
    out = run_all(fvntool, scripts)
    t = [tables(o) for o in out]
    host_id, players = check_same(t, 0, "the table of four")
    if len(players) != 4:
        fail("four players expected: %r" % players)
    for n, o in enumerate(out):
        got = [l for l in o if re.search(r"from-m\d", l)]
        for m in range(4):
            if m != n and sum(("from-m%d" % (m + 1)) in l for l in got) != 1:
                fail("machine %d: the line of machine %d once: %r" % (n + 1, m + 1, got))
    rest = [tbl for tbl in t[1:]]
    new_host, left = check_same(rest, 1, "the table of three")
    ids = [re.search(r"id=(\w+)", l).group(1) for l in left]
    if host_id in ids or len(ids) != 3:
        fail("the old host must be gone: %r" % left)
    if new_host != min(ids):
        fail("the first other player in id order hosts: %s, not %s" % (new_host, min(ids)))
    print("sessions: all checks held", flush=True)


if __name__ == "__main__":
    main()
