"""kornet end to end: start-up, login, the chat screen and the test game server's tricks."""

import os
import struct
import subprocess
import time
import unittest

from harness import GameDir, Xvfb, compare_pictures
from kornet_session import (KORNET, RED, FullQueue, Server, connect_pending, frame, free_port, input_line_shown,
                            newest_line, red_rows, type_chat_line, wait_chat_lines, wait_connect_pending,
                            wait_picture, wait_screen)

LOGIN_TRACE = "[NET] sent:  (%d bytes)\n"
GIVE_UP_WITHIN = 0.5  # seconds from the key let go, or the close button, to the end of the program
CLOSED = "The Kor server closed the connection"
CLOSED_ON_EMPTY = "The connection was closed on an empty message"


def song(track):
    """A MIDI file of one track."""
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + b"MTrk" + struct.pack(">I", len(track)) + track)


def rmid(midi_file):
    """A MIDI file wrapped as an RMID file: RIFF, its size, RMID, the data chunk's tag and size, the file."""
    body = b"RMID" + b"data" + struct.pack("<I", len(midi_file)) + midi_file
    return b"RIFF" + struct.pack("<I", len(body)) + body


class KornetTest(unittest.TestCase):
    def setUp(self):
        self.x = Xvfb().__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)
        self.game = GameDir()
        self.addCleanup(self.game.cleanup)

    def serve(self, port):
        server = Server(port, self.game.file("server-record.jsonl"))
        self.addCleanup(server.stop)
        return server

    def start_client(self, server=None):
        client = self.x.start(KORNET, cwd=self.game)
        client.wait_window("Korvath")
        if server is not None:
            server.do(op="wait_messages", count=1)
            client.wait_output(r"^\[NET\] sent:")
        return client

    def connected_client(self, ini_extra=""):
        port = free_port()
        self.game.write("kor.ini", "[net]\nserverport = %d\n%s" % (port, ini_extra))
        server = self.serve(port)
        return server, self.start_client(server)

    def line_as_drawn(self, text):
        """The newest chat line of a client to which the server sent `text`."""
        server, client = self.connected_client()
        server.do(op="send", type=6, text=text)
        shot, lines = wait_chat_lines(client, 3)
        self.end_with_escape(client)
        return newest_line(shot, lines[1][0] - lines[0][0])

    def end_with_escape(self, client):
        client.key("Escape")
        self.assertEqual(0, client.wait_exit())
        self.assertIn("leaving program...", client.read_log())

    def test_login_with_default_settings_goes_to_port_5980(self):
        try:
            server = self.serve(5980)
        except AssertionError:
            self.skipTest("port 5980 is taken on this machine")
        client = self.start_client(server)
        self.assertEqual([(3, b"nada#nada#nada")], server.messages())
        out = client.stdout()
        self.assertIn("trying to connect server... connected!\nallocating packet with 14 bytes\nwriting header\n", out)
        self.assertIn(LOGIN_TRACE % 18 + "cleaning...\n", out)
        self.end_with_escape(client)

    def test_login_with_custom_settings_and_port_cut_to_16_bits(self):
        port = free_port()
        password = "p#ss w0rd"
        self.game.write("kor.ini", "[net]\nserverport = %d\n[user]\nlogin = me\npassword = %s\ncharacter =\n"
                        % (port + 65536, password))
        server = self.serve(port)
        client = self.start_client(server)
        text = b"me#p#ss w0rd#"
        self.assertEqual([(3, text)], server.messages())
        self.end_with_escape(client)
        # The password reaches the server only: never the console or the log.
        for shown in (client.stdout(), client.stderr(), client.read_log()):
            self.assertNotIn(password, shown)
        self.assertIn(LOGIN_TRACE % (len(text) + 4), client.stdout())

    def test_login_from_kors_file_when_kornet_has_none_of_its_own(self):
        # One file serves both programs: without "kor.ini", kornet reads kor's "Kor.ini".
        port = free_port()
        self.game.write("Kor.ini", "[misc]\nskipintro = 1\n[net]\nserverport = %d\n[user]\nlogin = shared\n" % port)
        self.assertFalse(self.game.exists("kor.ini"))
        server = self.serve(port)
        client = self.start_client(server)
        self.assertEqual([(3, b"shared#nada#nada")], server.messages())
        self.end_with_escape(client)

    def test_server_line_is_shown_in_red_and_typed_line_is_sent(self):
        server, client = self.connected_client()
        _, old = wait_chat_lines(client, 2)  # both status lines
        server.do(op="send", type=6, text="hello from the server")
        client.wait_output(r"^Received message type: 6 hello from the server$")
        after, new = wait_chat_lines(client, 3)
        after.save(os.path.join(self.game.path, "chat.png"))
        # The new line is the lowest one; the older lines moved up by one line's pitch.
        pitch = old[1][0] - old[0][0]
        self.assertEqual([(a - pitch, b - pitch) for a, b in old], new[:2])
        self.assertLess(new[2][1], 445)
        self.assertEqual(0, after.count(RED, 0, 0, 24, 480), "lines start at x 24")

        client.key("Return")
        client.type_text("hello")
        client.key("Return")
        server.do(op="wait_messages", count=2)
        self.assertEqual((6, b"hello"), server.messages()[1])
        self.end_with_escape(client)

    def test_framing_tricks_keep_the_stream_in_step(self):
        server, client = self.connected_client()
        server.do(op="pair", messages=[[2, "first"], [4, "second"]])
        server.do(op="split", type=6, text="split message", at=3, pause=0.3)
        server.do(op="send", type=7, text="other type")
        server.do(op="oversize", type=2, length=2000)
        server.do(op="raw", hex=frame(2, b"zero\0byte").hex())
        server.do(op="send", type=4, text="last")
        client.wait_output(r"^Received message type: 4 last$")
        out = client.stdout()
        received = [line for line in out.splitlines() if line.startswith("Received message type:")]
        self.assertEqual(["Received message type: 2 first", "Received message type: 4 second",
                          "Received message type: 6 split message", "Received message type: 7 other type",
                          "Received message type: 2 ", "Received message type: 2 ",
                          "Received message type: 4 last"], received)
        self.assertEqual(2, out.count("packet NOT OK!\n"))
        # Four of them are shown (types 2, 4, 6), under the two status lines.
        _, shown = wait_chat_lines(client, 6)

        # A zero-length message closes the connection; the client runs on and sends no more.
        server.do(op="zero", type=2)
        client.wait_output(r"^zero length packet!!\nclient \d+ exited\nReceived message type: 2 $")
        type_chat_line(client, "lost")
        self.assertNotIn("allocating packet with 4 bytes", client.stdout())
        # The empty line and then the closed line were added: the others moved up by two lines,
        # and the closed line is the last one, at the bottom.
        pitch = shown[1][0] - shown[0][0]
        _, now = wait_chat_lines(client, len(shown) + 1)
        self.assertEqual([(a - 2 * pitch, b - 2 * pitch) for a, b in shown], now[:-1])
        self.assertTrue(445 - pitch <= now[-1][0] and now[-1][1] < 445, "closed line under the empty one")
        self.end_with_escape(client)

    def test_connection_end_is_told_and_leaves_the_client_running(self):
        # The server ending the stream, and kornet closing on an empty message (of a type the
        # chat does not show, or an empty chat line): each tells its own line, the last one.
        cases = [
            ("the server closes", {"op": "close"}, 0, CLOSED),
            ("an empty message", {"op": "zero", "type": 5}, 5, CLOSED_ON_EMPTY),
            ("an empty chat message", {"op": "zero", "type": 2}, 2, CLOSED_ON_EMPTY),
        ]
        for what, step, traced_type, told_line in cases:
            with self.subTest(end=what):
                self.assert_end_told(step, traced_type, told_line, what.replace(" ", "-"))

    def assert_end_told(self, step, traced_type, told_line, name):
        server, client = self.connected_client()
        # The same text sent by the server shows what the told line must look like.
        server.do(op="send", type=6, text=told_line)
        shot, lines = wait_chat_lines(client, 3)
        pitch = lines[1][0] - lines[0][0]
        server.do(**step)
        client.wait_output(r"^zero length packet!!\nclient \d+ exited\nReceived message type: %d $" % traced_type)
        told, _ = wait_chat_lines(client, 4)
        told.save(os.path.join(self.game.path, name + ".png"))
        compare_pictures(self, "the told line", newest_line(shot, pitch), newest_line(told, pitch))
        # The client runs on: the input line still opens, and the typed line is dropped
        # while the told line stays the newest.
        after = type_chat_line(client, "anyone")
        self.assertTrue(client.running)
        compare_pictures(self, "chat after a dropped line", told.crop(0, 0, 640, 445), after.crop(0, 0, 640, 445))
        self.assertNotIn("allocating packet with 6 bytes", client.stdout())
        client.close()
        self.assertEqual(0, client.wait_exit())
        self.assertIn("leaving program...", client.read_log())

    def test_no_server_is_told_under_both_status_lines(self):
        port = free_port()
        self.game.write("kor.ini", "[net]\nserverport = %d\n" % port)
        client = self.start_client()
        client.wait_output(r"^connect: Connection refused$", stream="stderr")
        client.wait_output(r"entering the main loop\.\.\.$")
        self.assertIn("trying to connect server... ", client.stdout())
        self.assertNotIn("connected!", client.stdout())
        shot, lines = wait_chat_lines(client, 3)
        shot.save(os.path.join(self.game.path, "no-server.png"))
        self.assertNotIn("allocating packet", client.stdout())
        self.end_with_escape(client)
        expected = self.line_as_drawn("Could not connect to Kor server on port %d: Connection refused" % port)
        compare_pictures(self, "the failure line", expected, newest_line(shot, lines[1][0] - lines[0][0]))

    def test_connect_wait_ends_at_escape_or_the_close_button(self):
        # The server never answers: ESC and the close button each end the wait, and the run.
        queue = FullQueue()
        self.addCleanup(queue.close)
        self.game.write("kor.ini", "[net]\nserverport = %d\n" % queue.port)
        for action in ("Escape", "close"):
            with self.subTest(action=action):
                client = self.x.start(KORNET, cwd=self.game)
                client.wait_window("Korvath")
                client.wait_output(r"^trying to connect server\.\.\. ")
                wait_connect_pending(client)
                # Timed from when the key has been let go: the tools' own time to press it,
                # long on a loaded machine, is not the program's.
                if action == "close":
                    client.close()
                else:
                    client.key(action)
                start = time.monotonic()
                self.assertEqual(0, client.wait_exit())
                self.assertLess(time.monotonic() - start, GIVE_UP_WITHIN)
                self.assertIn("connect: Operation canceled\n", client.stderr())
                self.assertNotIn("connected!", client.stdout())
                self.assertIn("leaving program...", client.read_log())

    def test_server_busy_for_six_seconds_is_joined(self):
        # The connect has no time-out of its own: the system's next try reaches a server that
        # accepts nothing for 6 s, and the login follows.
        queue = FullQueue()
        self.addCleanup(queue.close)
        self.game.write("kor.ini", "[net]\nserverport = %d\n" % queue.port)
        client = self.x.start(KORNET, cwd=self.game)
        client.wait_window("Korvath")
        client.wait_output(r"^trying to connect server\.\.\. ")
        wait_connect_pending(client)
        busy_until = time.monotonic() + 6
        while time.monotonic() < busy_until:  # the connect waits on all the while
            self.assertNotIn("connect:", client.stderr())
            self.assertTrue(connect_pending(client.pid), "the connect still waits")
            time.sleep(0.1)
        queue.serve()
        client.wait_output(r"^trying to connect server\.\.\. connected!$", timeout=10)
        queue.wait_received(frame(3, b"nada#nada#nada"))
        self.end_with_escape(client)

    def test_login_too_long_for_its_header_is_not_sent(self):
        # The header holds 16 bits of length: a longer login is refused whole, and the chat
        # line that follows reaches the server as the one message of the stream.
        port = free_port()
        login = "L" * 70000
        self.game.write("kor.ini", "[net]\nserverport = %d\n[user]\nlogin = %s\n" % (port, login))
        server = self.serve(port)
        client = self.start_client()
        client.wait_output(r"^packet too long: 70010 bytes, not sent$", stream="stderr")
        client.wait_output(r"^entering the main loop\.\.\.$")
        client.key("Return")
        client.type_text("hi")
        client.key("Return")
        server.do(op="wait_messages", count=1)
        self.end_with_escape(client)
        server.wait_record(lambda r: r.get("event") == "closed")
        self.assertEqual([{"event": "connected"}, {"type": 6, "length": 2, "hex": b"hi".hex()},
                          {"event": "closed", "leftover_hex": ""}], server.records())
        self.assertNotIn(login, client.stdout() + client.stderr())

    def test_missing_or_damaged_data_ends_with_message_and_code_1(self):
        # An uncompressed datafile holding no objects: it loads, but has no font 3.
        no_objects = b"slh.ALL." + bytes(4)
        cut_short = self.game.read_bytes("data/fonts.dat")[:100]
        huge_picture = bytearray(self.game.read_bytes("data/images/menu.pcx"))
        huge_picture[8:12] = b"\xff" * 4  # 65536 x 65536
        huge_picture = bytes(huge_picture)
        cases = [
            ("data/fonts.dat", None, "Could not load font datafile!"),
            ("data/fonts.dat", no_objects, "Could not load font datafile!"),
            ("data/fonts.dat", cut_short, "Could not load font datafile!"),
            ("data/fonts.dat", "data/tiles.dat", "Could not load font datafile!"),  # object 3 a bitmap
            ("data/images/menu.pcx", None, "Error loading menu background!"),
            ("data/midi/menu.mid", None, "Error loading menu music!"),
            # Damaged: never loaded, so never played or decoded.
            ("data/midi/menu.mid", song(bytes.fromhex("00FF018FFFFF7F616263")), "Error loading menu music!"),
            ("data/midi/menu.mid", song(bytes.fromhex("0099FA6400FF2F00")), "Error loading menu music!"),
            # Played looped, a song of no time would be restarted by the player for good.
            ("data/midi/menu.mid", song(bytes.fromhex("00D010001100FF2F00")), "Error loading menu music!"),
            ("data/images/menu.pcx", huge_picture, "Error loading menu background!"),
            ("data/images/gui.pcx", huge_picture, "Error loading game frame!"),
            ("data/images/gui.pcx", huge_picture[:128], "Error loading game frame!"),
        ]
        for rel, content, line in cases:
            shown = "%d bytes" % len(content) if isinstance(content, bytes) else content
            with self.subTest(file=rel, replaced_by=shown), GameDir() as game:
                port = free_port()
                game.write("kor.ini", "[net]\nserverport = %d\n" % port)
                if content is None:
                    game.remove(rel)
                elif isinstance(content, str):
                    game.write(rel, game.read_bytes(content))
                else:
                    game.write(rel, content)
                server = Server(port, game.file("server-record.jsonl"))
                try:
                    client = self.x.start(KORNET, cwd=game)
                    self.assertEqual("Some data could not be found. Please check your installation.\n",
                                     client.wait_message())
                    client.answer_message()
                    self.assertEqual(1, client.wait_exit())
                    self.assertIn("initializing...\nloading data...\n%s\n" % line, client.stdout())
                    self.assertNotIn("trying to connect", client.stdout())
                    self.assertEqual([], server.records(), "no connection was attempted")
                    self.assertNotIn("leaving program...", client.read_log())
                finally:
                    server.stop()

    def test_songs_the_librarys_own_scan_read_past_and_rmid_songs_play(self):
        # Before play_midi plays a song it would scan it for patches, out of step: the first
        # two songs made that scan write past its table or read past the track, and crash kornet.
        drum_run = bytes.fromhex("99ff7ff08400") + b"".join(bytes([0x99, n, 0x7F, 0]) for n in range(0x80, 0x100))
        cases = [
            ("a sysex read as drum notes", song(drum_run + bytes.fromhex("009040406080400000ff2f00"))),
            ("a drum note after the end of the track", song(bytes.fromhex("00c005009040646080400000ff2f000099ff7f"))),
            ("the title song as an RMID file", rmid(self.game.read_bytes("data/midi/menu.mid"))),
        ]
        for what, content in cases:
            with self.subTest(song=what):
                self.game.write("data/midi/menu.mid", content)
                server, client = self.connected_client()
                self.assertTrue(client.running)
                self.end_with_escape(client)

    def test_pictures_without_their_palette_load_under_valgrind(self):
        # Cut before the 256 colours at their end, or within the pixels before them: the
        # loader leaves those colours as the palette it was handed held them, which must
        # have been set.
        for rel, cut in (("data/images/menu.pcx", 769), ("data/images/gui.pcx", 769 + 40)):
            picture = self.game.read_bytes(rel)
            self.assertEqual(12, picture[-769], "%s ends in its palette" % rel)
            self.game.write(rel, picture[:-cut])
        port = free_port()
        self.game.write("kor.ini", "[net]\nserverport = %d\n" % port)
        server = self.serve(port)
        suppressions = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "valgrind.supp")
        client = self.x.start("valgrind", cwd=self.game, args=[
            "--error-exitcode=99", "--suppressions=" + suppressions, KORNET])
        client.wait_window("Korvath", timeout=120)
        server.do(op="wait_messages", count=1)
        client.wait_output(r"^\[NET\] sent:", timeout=120)
        client.key("Escape")
        self.assertEqual(0, client.wait_exit(timeout=120), client.stderr()[-4000:])

    def test_missing_or_small_frame_picture_leaves_no_old_text(self):
        # Whatever the frame picture leaves uncovered is cleared in every frame.
        for picture in ("missing", "320 x 200"):
            with self.subTest(picture=picture):
                self.game = GameDir()
                self.addCleanup(self.game.cleanup)
                gui = self.game.file("data/images/gui.pcx")
                if picture == "missing":
                    self.game.remove("data/images/gui.pcx")
                else:
                    subprocess.run(["convert", gui, "-crop", "320x200+0+0", "+repage", gui], check=True)
                self.assert_chat_leaves_no_old_text(picture.replace(" ", ""))

    def assert_chat_leaves_no_old_text(self, name):
        server, client = self.connected_client()
        before, old = wait_chat_lines(client, 2)
        # A new line moves both up by one line: each shows alone at its new place.
        server.do(op="send", type=2, text="pushed")
        client.wait_output(r"^Received message type: 2 pushed$")
        moved, _ = wait_chat_lines(client, 3)
        moved.save(os.path.join(self.game.path, "moved-%s.png" % name))
        pitch = old[1][0] - old[0][0]
        compare_pictures(self, "old lines moved up by one line (%s)" % name,
                         before.crop(0, old[0][0], 640, 2 * pitch), moved.crop(0, old[0][0] - pitch, 640, 2 * pitch))
        # Characters typed and erased again leave the input line as it was.
        client.key("Return")
        opened = wait_screen(client, input_line_shown, "the input line opened")
        client.type_text("wxyz")
        wait_screen(client, lambda img: img != opened, "the typed characters")
        for _ in range(4):
            client.key("BackSpace")
        erased = wait_picture(self, "input line typed and erased again (%s)" % name, client, opened)
        erased.save(os.path.join(self.game.path, "erased-%s.png" % name))
        self.end_with_escape(client)


if __name__ == "__main__":
    unittest.main(verbosity=2)
