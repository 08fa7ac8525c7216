"""The song check's cases played by the library's real player under valgrind (song_player.cpp):
every song the check passes plays to its end and on, with no read outside what the library
allocated and no use of memory never set. A song the player would restart forever within one
call hangs the player: the run is then killed."""

import os
import subprocess
import sys
import tempfile
import unittest

from harness import Xvfb

PLAYER = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.environ["KOR_BUILD_DIR"], "tests", "e2e",
                                                              "song_player")
SUPPRESSIONS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "valgrind.supp")
ERROR_STATUS = 99
# About 2 s on an idle machine; valgrind on a loaded one may take many times that.
TIMEOUT = 150


class SongPlayerTest(unittest.TestCase):
    def test_checked_songs_under_valgrind(self):
        with Xvfb() as x, tempfile.TemporaryDirectory(prefix="kor-songs-") as folder:
            args = ["valgrind", "--error-exitcode=%d" % ERROR_STATUS, "--suppressions=" + SUPPRESSIONS,
                    "--num-callers=30", PLAYER]
            proc = subprocess.Popen(args, cwd=folder, env=x.env(), stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True, start_new_session=True)
            try:
                out, err = proc.communicate(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, 9)
                out, err = proc.communicate()
                self.fail("the player hung after:\n%s" % out[-2000:])
            print(out)
            valgrind = "\n".join(line for line in err.splitlines() if line.startswith("=="))
            self.assertEqual(0, proc.returncode, "%s\n%s" % (out[-3000:], valgrind[-6000:]))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
