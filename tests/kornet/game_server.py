#!/usr/bin/env python3
"""A stand-in game server for testing kornet, on the loopback interface only.

    game_server.py --port PORT --record FILE [--script FILE]

Listens on 127.0.0.1:PORT and serves one client connection at a time. Every framed
message the client sends (16-bit big-endian text length, 16-bit big-endian type, text)
is appended to FILE as one JSON line and flushed at once:

    {"event": "connected"}
    {"type": 3, "length": 14, "hex": "6e616461236e616461236e616461"}
    {"event": "closed", "leftover_hex": ""}     (the client's side ended; bytes of an unfinished message)

Steps are played from the JSON list in --script, or else read from standard input, one
JSON object a line (the control channel). Each step done is answered "done OP" on standard
output; a line that is no step, or a step that cannot be done, is answered with one line
"error: ..." and skipped. The server keeps serving until it is stopped: by the step "quit",
Ctrl+C or a signal; the end of the script or of the input does not stop it.
Every step that talks to the client waits (up to 10 s) for a client to be connected.

    {"op": "wait_messages", "count": N, "timeout": S}  until N messages are recorded in all
    {"op": "sleep", "seconds": S}
    {"op": "send", "type": T, "text": "..."}          one message in one write
    {"op": "pair", "messages": [[T, "a"], [T, "b"]]}   two messages in one write
    {"op": "split", "type": T, "text": "...", "at": K, "pause": S}
                                                      one message in two writes, cut after K bytes
    {"op": "zero", "type": T}                         a zero-length message
    {"op": "oversize", "type": T, "length": L}        a header announcing L bytes, then L bytes of "x"
    {"op": "raw", "hex": "..."}                       any bytes in one write
    {"op": "random", "seconds": S, "seed": N}         random messages: random lengths 1..65535,
                                                      random types, random bytes (zero bytes too);
                                                      no zero-length header, so the client stays connected
    {"op": "close"}                                   closes the client's connection
    {"op": "quit"}

Texts are taken as Latin-1, so "\\u00e9" stands for the byte 0xE9.
"""

import argparse
import json
import random
import select
import socket
import struct
import sys
import threading
import time


def frame(msg_type, body):
    """One message on the wire: header and text."""
    return struct.pack(">HH", len(body) & 0xFFFF, msg_type & 0xFFFF) + body


class GameServer:
    def __init__(self, port, record_path):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", port))
        self.listener.listen(1)
        self.record = open(record_path, "a", encoding="ascii")
        self.lock = threading.Lock()
        self.client = None
        self.connected = threading.Event()
        self.message_count = 0
        threading.Thread(target=self._accept_loop, daemon=True).start()

    def _write(self, entry):
        with self.lock:
            self.record.write(json.dumps(entry) + "\n")
            self.record.flush()

    def _accept_loop(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            self.client = conn
            self._write({"event": "connected"})
            self.connected.set()
            self._read_loop(conn)

    def _read_loop(self, conn):
        pending = b""
        while True:
            try:
                data = conn.recv(65536)
            except OSError:
                data = b""
            if not data:
                break
            pending += data
            while len(pending) >= 4:
                length, msg_type = struct.unpack(">HH", pending[:4])
                if len(pending) < 4 + length:
                    break
                body = pending[4:4 + length]
                pending = pending[4 + length:]
                self._write({"type": msg_type, "length": length, "hex": body.hex()})
                with self.lock:
                    self.message_count += 1
        self._write({"event": "closed", "leftover_hex": pending.hex()})
        self.connected.clear()

    def _need_client(self):
        if not self.connected.wait(10):
            raise RuntimeError("no client connected")
        return self.client

    def _send(self, data, deadline=None):
        """Sends all bytes; stops early (returns False) when the deadline passes."""
        conn = self._need_client()
        view = memoryview(data)
        while view:
            if deadline is not None:
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                _, writable, _ = select.select([], [conn], [], min(left, 0.2))
                if not writable:
                    continue
            sent = conn.send(view)
            view = view[sent:]
        return True

    def play(self, step):
        op = step["op"]
        text = step.get("text", "").encode("latin-1")
        if op == "wait_messages":
            end = time.monotonic() + step.get("timeout", 10)
            while self.message_count < step["count"]:
                if time.monotonic() > end:
                    raise RuntimeError("expected %d messages, got %d" % (step["count"], self.message_count))
                time.sleep(0.02)
        elif op == "sleep":
            time.sleep(step["seconds"])
        elif op == "send":
            self._send(frame(step["type"], text))
        elif op == "pair":
            self._send(b"".join(frame(t, s.encode("latin-1")) for t, s in step["messages"]))
        elif op == "split":
            data = frame(step["type"], text)
            self._send(data[:step["at"]])
            time.sleep(step.get("pause", 0.3))
            self._send(data[step["at"]:])
        elif op == "zero":
            self._send(frame(step["type"], b""))
        elif op == "oversize":
            self._send(struct.pack(">HH", step["length"], step["type"]) + b"x" * step["length"])
        elif op == "raw":
            self._send(bytes.fromhex(step["hex"]))
        elif op == "random":
            self._random(step["seconds"], step.get("seed", 1))
        elif op == "close":
            conn = self._need_client()
            conn.shutdown(socket.SHUT_RDWR)
            conn.close()
        elif op != "quit":
            raise ValueError("unknown step %r" % op)

    def _random(self, seconds, seed):
        rng = random.Random(seed)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            kind = rng.random()
            if kind < 0.5:
                length = rng.randint(1, 600)
            elif kind < 0.8:
                length = rng.randint(1, 4000)
            else:
                length = rng.randint(1, 65535)
            body = rng.randbytes(length)
            if not self._send(frame(rng.randint(0, 65535), body), deadline):
                return


def steps_from(args):
    """The steps, each as its JSON object or the text of a control line."""
    if args.script:
        with open(args.script, encoding="utf-8") as f:
            yield from json.load(f)
        return
    for line in sys.stdin:
        if line.strip():
            yield line.strip()


def parse_step(step):
    """A control line's step: a JSON object with a text "op". Raises ValueError otherwise."""
    if isinstance(step, str):
        step = json.loads(step)
    if not isinstance(step, dict) or not isinstance(step.get("op"), str):
        raise ValueError("a step is a JSON object with a text \"op\"")
    return step


def serve(server, args):
    """Plays every step; True once a "quit" step has been played."""
    for line in steps_from(args):
        try:
            step = parse_step(line)
            server.play(step)
        except Exception as e:  # any fault of one step is told, and the next is read
            print("error: %s: %s" % (type(e).__name__, e), flush=True)
            continue
        print("done " + step["op"], flush=True)
        if step["op"] == "quit":
            return True
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--script")
    args = parser.parse_args()
    server = GameServer(args.port, args.record)
    print("listening", flush=True)
    try:
        if not serve(server, args):
            threading.Event().wait()  # no more steps: go on serving the client until stopped
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
