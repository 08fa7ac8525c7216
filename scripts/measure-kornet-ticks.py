#!/usr/bin/env python3
"""Measures kornet's tick loop: ticks a second, lost ticks, and idle CPU use.

    scripts/measure-kornet-ticks.py [--build DIR] [--game DIR] [--seconds N]

Runs kornet under a private Xvfb, connected to the test game server (which stays
silent), and measures two windows of N seconds (default 60):
  1. CPU: user + system time of the whole client process from /proc, as a share of one core.
  2. Ticks: every tick ends with one zero-time select on the connection (main thread
     only), so strace's time-stamped select calls count the ticks run. The timer gives
     30 a second; fewer ticks than timer periods between the window's first and last
     tick are lost ticks.
Prints the figures and exits with 1 when they miss 30.0 +- 0.3 ticks a second or 3% CPU.
"""

import argparse
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "tests", "e2e"))
from harness import GameDir, Xvfb  # noqa: E402


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def cpu_seconds(stat_path):
    with open(stat_path) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure_cpu(pid, seconds):
    """CPU share of one core: the whole process, and its main thread (which runs all of
    the client's own code; the other threads are the library's)."""
    whole, main_thread = "/proc/%d/stat" % pid, "/proc/%d/task/%d/stat" % (pid, pid)
    start_whole, start_main, start = cpu_seconds(whole), cpu_seconds(main_thread), time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    return ((cpu_seconds(whole) - start_whole) / elapsed * 100.0,
            (cpu_seconds(main_thread) - start_main) / elapsed * 100.0)


def measure_ticks(pid, seconds, trace_path):
    # Only the main thread (tid = pid) is traced: it runs the ticks.
    strace = subprocess.Popen(["strace", "-q", "-ttt", "-e", "trace=select,pselect6", "-o", trace_path, "-p", str(pid)],
                              stderr=subprocess.DEVNULL)
    time.sleep(seconds + 2)
    strace.terminate()
    strace.wait()
    stamps = []
    with open(trace_path) as f:
        for line in f:
            m = re.match(r"(\d+\.\d+) (?:select|pselect6)\(", line)
            if m:
                stamps.append(float(m.group(1)))
    # The window starts one second in, when strace is surely attached.
    first = stamps[0] + 1.0
    window = [t for t in stamps if first <= t < first + seconds]
    gaps = [b - a for a, b in zip(window, window[1:])]
    # Lost ticks: the timer's periods from the first to the last tick of the window,
    # less the ticks run after the first one.
    periods = round((window[-1] - window[0]) * 30)
    return len(window), periods - (len(window) - 1), max(gaps) if gaps else 0.0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(TOP, "build"))
    parser.add_argument("--game", default=None, help="sample game folder (default BUILD/test-data/game)")
    parser.add_argument("--seconds", type=int, default=60)
    args = parser.parse_args()
    game_src = args.game or os.path.join(args.build, "test-data", "game")
    port = free_port()
    with Xvfb() as x, GameDir(game_src) as game, tempfile.TemporaryDirectory() as tmp:
        game.write("kor.ini", "[net]\nserverport = %d\n" % port)
        server = subprocess.Popen([sys.executable, os.path.join(TOP, "tests", "kornet", "game_server.py"),
                                   "--port", str(port), "--record", os.path.join(tmp, "record.jsonl")],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            server.stdout.readline()
            client = x.start(os.path.join(args.build, "bin", "kornet"), cwd=game)
            client.wait_window("Korvath")
            server.stdin.write(json.dumps({"op": "wait_messages", "count": 1}) + "\n")
            server.stdin.flush()
            client.wait_output(r"^\[NET\] sent:")
            time.sleep(2)

            load = os.getloadavg()[0]
            cpu, cpu_main = measure_cpu(client.pid, args.seconds)
            ticks, lost, worst_gap = measure_ticks(client.pid, args.seconds, os.path.join(tmp, "select.trace"))
            client.key("Escape")
            status = client.wait_exit()
        finally:
            server.stdin.close()
            server.kill()
            server.wait()

    rate = ticks / args.seconds
    print("window:            %d s" % args.seconds)
    print("ticks run:         %d" % ticks)
    print("ticks a second:    %.2f" % rate)
    print("lost ticks:        %d" % lost)
    print("longest gap:       %.1f ms" % (worst_gap * 1000))
    print("idle CPU:          %.2f %% of one core (main thread %.2f %%, library threads %.2f %%)"
          % (cpu, cpu_main, cpu - cpu_main))
    print("machine load:      %.2f at the start of the CPU window" % load)
    print("exit status:       %d" % status)
    ok = abs(rate - 30.0) <= 0.3 and lost <= 0 and cpu <= 3.0 and status == 0
    print("result:            %s" % ("OK" if ok else "OUT OF BOUNDS"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
