#!/usr/bin/env python3
"""Runs each program's end-to-end scenario under valgrind memcheck, in a private Xvfb.

Every program is started, given a few inputs, left running for a while and ended with ESC,
twice: once for SECONDS and once for three times as long (kornet spends that time receiving
a flood of chat lines and random messages from the test game server). A program passes when valgrind finds no invalid
read or write and no use of uninitialised memory outside what tests/valgrind.supp suppresses
(valgrind's exit status), the heap still in use at exit does not grow with the longer run,
and, run once more at full speed without valgrind, its resident memory does not grow over
30 seconds of frames and ticks. Definite leaks are listed but do not fail a program: a block
taken once at start-up and kept to the end shows there too.

Usage: scripts/memcheck.py [--build DIR] [--seconds N] [--jobs J] [PROGRAM...]
  --build    the build folder holding the programs (default: build/); a build with debug
             information and without sanitizers
  --seconds  running time of the short run under valgrind (default 15)
  PROGRAM    kor, plotwright, datapress, kornet, plotwright-early (default: all)
The sample folders are $KOR_SAMPLE_DIR and $KOR_EARLY_SAMPLE_DIR (default: the tests' own copies
build/test-data/game and build/test-data/game-early, as scripts/setup.sh makes them). Logs are kept in BUILD/memcheck/.
Programs under valgrind are 20 to 50 times slower: every wait here is long.
"""

import argparse
import concurrent.futures
import os
import re
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "tests", "e2e"))
sys.path.insert(0, os.path.join(TOP, "tests", "kornet"))
sys.path.insert(0, os.path.join(TOP, "tests", "kor"))

from harness import GameDir, HarnessError, Xvfb  # noqa: E402
from kor_screens import settled as screen_settled  # noqa: E402
from kornet_session import Server, free_port  # noqa: E402

SUPPRESSIONS = os.path.join(TOP, "tests", "valgrind.supp")
ERROR_STATUS = 99
START_TIMEOUT = 240
EXIT_TIMEOUT = 600
# Growth of the heap in use at exit between the short and the long run that still counts as
# no growth: what the library's X11 side keeps varies a little from run to run.
GROWTH_ALLOWED = 4096
# The running time at full speed over which resident memory (kB) must not grow by more than
# what the allocator and the X11 connection settle into.
RSS_SECONDS = 30
RSS_GROWTH_ALLOWED = 512

# Under valgrind the threads take turns (fairly, with --fair-sched): a key is held long enough
# for a slowed pass of the program to see it (a held key may repeat; no scenario minds).
HOLD = 800
PAUSE = 800


def valgrind_args(log_path, program):
    return ["--tool=memcheck", "--fair-sched=yes", "--error-exitcode=%d" % ERROR_STATUS,
            "--suppressions=" + SUPPRESSIONS, "--track-origins=yes", "--num-callers=40", "--leak-check=full",
            "--show-leak-kinds=definite", "--errors-for-leak-kinds=none", "--gen-suppressions=all", "--log-file=" + log_path, program]


def keys(prog, *names):
    for name in names:
        prog.key(name, hold_ms=HOLD, pause_ms=PAUSE)


def end_with_escape(prog):
    """ESC until the program ends (a press can still be missed); its exit status."""
    for _ in range(8):
        try:
            keys(prog, "Escape")
        except HarnessError:  # the window is already gone
            pass
        try:
            return prog.wait_exit(timeout=60)
        except HarnessError:
            continue
    return prog.wait_exit(timeout=EXIT_TIMEOUT)


def click(prog, x, y, button=1):
    prog.click(x, y, button=button, hold_ms=HOLD, pause_ms=PAUSE)


def settled(prog, unlike=None):
    """The screen once it has stayed the same for 2 s and is not all black (the slowed
    programs fade their screens in over many seconds)."""
    return screen_settled(prog, quiet=2.0, timeout=START_TIMEOUT, unlike=unlike)


# ---- the scenarios: the inputs once the window is up, then the running time ------------

def idle(prog, seconds, extra):
    time.sleep(seconds)


def inputs_kor(prog, extra):
    title = settled(prog)
    keys(prog, "Return")
    settled(prog, unlike=title)
    keys(prog, "Up", "Right", "Down", "Left")


def inputs_plotwright(prog, extra):
    settled(prog)
    click(prog, 580 + 5 * 17 + 9, 18 + 9)  # a brush from the palette
    click(prog, 18 + 3 * 16 + 8, 18 + 4 * 16 + 8)  # painted into a view cell
    keys(prog, "2")
    click(prog, 18 + 6 * 16 + 8, 18 + 6 * 16 + 8, button=3)  # the brush dropped
    click(prog, 18 + 6 * 16 + 8, 18 + 6 * 16 + 8)  # the cell inspected


def inputs_datapress(prog, extra):
    settled(prog)


def inputs_kornet(prog, server):
    server.do(op="wait_messages", count=1, timeout=START_TIMEOUT)
    server.do(op="send", type=6, text="hello from the server")
    server.do(op="pair", messages=[[2, "first of two"], [4, "second of two"]])
    server.do(op="split", type=6, text="a message in two parts", at=7, pause=1)
    server.do(op="oversize", type=6, length=600)
    keys(prog, "Return", "h", "i", "BackSpace", "o", "Return")
    server.do(op="wait_messages", count=2, timeout=START_TIMEOUT)


def idle_kornet(prog, seconds, server):
    """The running time is spent receiving: a flood of chat lines that pushes older lines out
    of the log, then random messages. Memory must not grow per message."""
    for i in range(4 * seconds):
        server.do(op="send", type=(2, 4, 6)[i % 3], text="line %d of the flood" % i)
    time.sleep(seconds / 2)
    server.do(op="random", seconds=seconds / 2, seed=seconds)


def inputs_early(prog, extra):
    settled(prog)
    click(prog, 6 + 17 * 3 + 8, 395 + 8)  # a picture from the sheet
    click(prog, 5 + 16 * 2 + 8, 5 + 16 * 2 + 8)  # painted into a cell
    keys(prog, "Right", "Down")


def kornet_server(game):
    port = free_port()
    game.write("kor.ini", "[net]\nserverport = %d\n" % port)
    return Server(port, game.file("server-record.jsonl"))


# name: (program path in the build, sample folder, window title, inputs, running, extra set-up)
def programs(build):
    sample = os.environ.get("KOR_SAMPLE_DIR", os.path.join(TOP, "build", "test-data", "game"))
    early = os.environ.get("KOR_EARLY_SAMPLE_DIR", os.path.join(TOP, "build", "test-data", "game-early"))
    tables = os.path.join(TOP, "tests", "datapress", "tables")
    return {
        "kor": (os.path.join(build, "bin", "kor"), sample, "Korvath", inputs_kor, idle, None),
        "plotwright": (os.path.join(build, "bin", "plotwright"), sample, "Kor Map Editor", inputs_plotwright, idle, None),
        "datapress": (os.path.join(build, "bin", "datapress"), tables, "datapress", inputs_datapress, idle,
                      None),
        "kornet": (os.path.join(build, "bin", "kornet"), sample, "Korvath", inputs_kornet, idle_kornet,
                   kornet_server),
        "plotwright-early": (os.path.join(build, "bin", "plotwright-early"), early, "Korvath",
                             inputs_early, idle, None),
    }


def read_summary(log_path):
    with open(log_path, encoding="utf-8", errors="replace") as f:
        text = f.read()

    def number(pattern):
        m = re.search(pattern, text)
        return int(m.group(1).replace(",", "")) if m else None
    return {
        "errors": number(r"ERROR SUMMARY: ([\d,]+) errors"),
        "in_use": number(r"in use at exit: ([\d,]+) bytes"),
        "allocs": number(r"total heap usage: ([\d,]+) allocs"),
        "definitely_lost": number(r"definitely lost: ([\d,]+) bytes") or 0,
        "suppressed": number(r"suppressed: ([\d,]+) \(from"),
    }


def run_once(name, scenario, seconds, logs):
    path, sample, title, inputs, running, setup = scenario
    log_path = os.path.join(logs, "%s-%ds.log" % (name, seconds))
    with Xvfb() as x, GameDir(sample) as game:
        extra = setup(game) if setup else None
        try:
            prog = x.start("valgrind", cwd=game, args=valgrind_args(log_path, path))
            prog.wait_window(title, timeout=START_TIMEOUT)
            inputs(prog, extra)
            running(prog, seconds, extra)
            prog.screenshot(log_path[:-4] + ".png")  # the last screen, for a look by eye
            status = end_with_escape(prog)
        finally:
            if extra:
                extra.stop()
    summary = read_summary(log_path)
    summary["status"] = status
    summary["log"] = log_path
    return summary


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        return int(re.search(r"^VmRSS:\s+(\d+) kB", f.read(), re.M).group(1))


def run_rss(scenario, seconds):
    """Resident memory (kB) of the program at full speed, without valgrind: after its inputs
    and a few seconds, and again after `seconds` more of running."""
    path, sample, title, inputs, running, setup = scenario
    with Xvfb() as x, GameDir(sample) as game:
        extra = setup(game) if setup else None
        try:
            prog = x.start(path, cwd=game)
            prog.wait_window(title, timeout=60)
            inputs(prog, extra)
            running(prog, 5, extra)
            first = rss_kb(prog.pid)
            running(prog, seconds, extra)
            last = rss_kb(prog.pid)
            end_with_escape(prog)
        finally:
            if extra:
                extra.stop()
    return first, last


def check_program(name, scenario, seconds, logs):
    short = run_once(name, scenario, seconds, logs)
    long = run_once(name, scenario, 3 * seconds, logs)
    rss = run_rss(scenario, RSS_SECONDS)
    problems = []
    for run in (short, long):
        if run["status"] != 0:
            problems.append("exit status %s (%s errors) in %s" % (run["status"], run["errors"], run["log"]))
    if short["in_use"] is not None and long["in_use"] is not None \
            and long["in_use"] - short["in_use"] > GROWTH_ALLOWED:
        problems.append("heap in use at exit grew from %d to %d bytes" % (short["in_use"], long["in_use"]))
    if rss[1] - rss[0] > RSS_GROWTH_ALLOWED:
        problems.append("resident memory grew from %d to %d kB in %d s" % (rss[0], rss[1], RSS_SECONDS))
    return short, long, rss, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(TOP, "build"))
    parser.add_argument("--seconds", type=int, default=15)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    specs = programs(build)
    names = args.names or list(specs)
    logs = os.path.join(build, "memcheck")
    os.makedirs(logs, exist_ok=True)

    failed = 0
    heads = ("program", "errors", "in use at exit (bytes)", "allocs", "definitely lost", "RSS (kB)")
    print("%-17s %-9s %-23s %-15s %-15s %s" % heads)
    print("%-17s %-9s %-23s %-15s %-15s %s" % ("", "N / 3N", "N / 3N", "N / 3N", "N / 3N",
                                              "+5 s / +%d s" % RSS_SECONDS))
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {name: pool.submit(check_program, name, specs[name], args.seconds, logs) for name in names}
        for name in names:
            try:
                short, long, rss, problems = futures[name].result()
            except Exception as e:  # a step of the scenario failed: the program counts as failed
                print("%-17s FAILED: %s" % (name, str(e).splitlines()[0] if str(e) else type(e).__name__))
                failed += 1
                continue

            def pair(key):
                return "%s / %s" % (short[key], long[key])
            print("%-17s %-9s %-23s %-15s %-15s %s" % (name, pair("errors"), pair("in_use"), pair("allocs"),
                                                     pair("definitely_lost"), "%d / %d" % rss))
            for p in problems:
                print("    " + p)
            failed += bool(problems)
    print("N = %d s under valgrind; logs and last screens in %s" % (args.seconds, logs))
    print("%d passed, %d failed" % (len(names) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
