"""Every program started with no X display to open a window on: DISPLAY unset, or naming a
display where no X server listens. Each says so on stderr in one line, ends without a crash and
with the status of its failed start, and leaves every file of its folder as it was but its log:
kor and plotwright open theirs first, kornet, datapress and plotwright-early stop before they
would open it and make none. No X server is needed.
"""

import os
import signal
import subprocess
import unittest

from harness import GameDir

BUILD = os.environ["KOR_BUILD_DIR"]
SAMPLE = os.environ["KOR_SAMPLE_DIR"]
EARLY_SAMPLE = os.environ["KOR_EARLY_SAMPLE_DIR"]

LOG = "kor.log"
KOR_LOG_AFTER_TIME = "\n*** Could not init game!!\n\n*** Shutting down"

# program, the folder it runs in, the status of its failed start, its log after the start time
# (None: no log is made, as the program stops before opening it)
PROGRAMS = [
    ("kor", SAMPLE, 0, KOR_LOG_AFTER_TIME),
    ("plotwright", SAMPLE, 0, ""),
    ("datapress", SAMPLE, 1, None),
    ("kornet", SAMPLE, 1, None),
    ("plotwright-early", EARLY_SAMPLE, 1, None),
]


def free_display():
    """A display name where no X server listens: no socket and no lock file for it."""
    for n in range(150, 1000):
        if not (os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n)):
            return ":%d" % n
    raise unittest.SkipTest("no free display number")


def folder_files(folder):
    """{relative path: bytes} of every file, and the set of folders."""
    files, dirs = {}, set()
    for root, subdirs, names in os.walk(folder):
        rel = os.path.relpath(root, folder)
        dirs.update(os.path.normpath(os.path.join(rel, d)) for d in subdirs)
        for name in names:
            with open(os.path.join(root, name), "rb") as f:
                files[os.path.normpath(os.path.join(rel, name))] = f.read()
    return files, dirs


def run_without_display(program, folder, display):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    if display is not None:
        env["DISPLAY"] = display
    proc = subprocess.Popen([os.path.join(BUILD, "bin", program)], cwd=folder, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    try:
        out, err = proc.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        raise AssertionError("%s did not end within 20 s" % program)
    return proc.returncode, err.decode(errors="replace")


class NoDisplayTest(unittest.TestCase):
    def test_every_program_says_there_is_no_display_and_touches_nothing(self):
        for display in (None, free_display()):
            for program, sample, status, log_after_time in PROGRAMS:
                with self.subTest(program=program, DISPLAY=display), GameDir(sample) as game:
                    files, dirs = folder_files(game)
                    code, err = run_without_display(program, game, display)
                    self.assertGreaterEqual(code, 0, "ended by signal %d" % -code)
                    self.assertEqual(code, status)
                    self.assertEqual(err, "%s: no X display to open a window on "
                                          "(DISPLAY is unset or no X server answers there)\n" % program)
                    after, dirs_after = folder_files(game)
                    log = after.pop(LOG, None)
                    self.assertEqual(dirs_after, dirs)
                    self.assertEqual(sorted(after), sorted(files))
                    for rel in files:
                        self.assertEqual(after[rel], files[rel], rel)
                    if log_after_time is None:
                        self.assertIsNone(log, "no %s is made" % LOG)
                    else:
                        self.assertIsNotNone(log)
                        self.assertEqual(log.decode().split("\n", 1)[1], log_after_time)


if __name__ == "__main__":
    unittest.main()
