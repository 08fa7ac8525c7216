#!/usr/bin/env python3
"""A short scripted visit of kor where there is no X display: runs the game under
a private Xvfb in a copy of the sample game folder, shows the title, presses
ENTER, walks a few steps, leaves with ESC, and saves screenshots of the title
and the game screen.

Usage: visit-kor.py BUILD_DIR SAMPLE_FOLDER OUTPUT_FOLDER
"""

import os
import sys

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path[:0] = [os.path.join(top, "tests", "e2e"), os.path.join(top, "tests", "kor")]

from harness import GameDir, HarnessError, Xvfb  # noqa: E402
from kor_screens import enter_game, step  # noqa: E402

# From the start cell (12, 12): north and back, then two cells east; all open ground.
WALK = ["Up", "Down", "Right", "Right"]


def visit(build, sample, out):
    kor_path = os.path.join(build, "bin", "kor")
    if not os.access(kor_path, os.X_OK):
        raise SystemExit("visit-kor: no game at %s" % kor_path)
    if not os.path.isdir(sample):
        raise SystemExit("visit-kor: no sample game folder at %s" % sample)
    os.makedirs(out, exist_ok=True)
    saved = []
    with Xvfb() as x, GameDir(sample) as game:
        game.write("Kor.ini", "[misc]\nskipintro = 1\n")
        kor = x.start(kor_path, cwd=game)
        kor.wait_window("Korvath")
        title, screen = enter_game(kor)
        for name, img in (("title.png", title), ("game.png", screen)):
            img.save(os.path.join(out, name))
            saved.append(name)
        for key in WALK:
            screen = step(kor, key, screen)
        screen.save(os.path.join(out, "walk.png"))
        saved.append("walk.png")
        kor.key("Escape")
        status = kor.wait_exit()
        with open(os.path.join(out, "kor.log"), "w") as f:
            f.write(kor.read_log())
        saved.append("kor.log")
    print("kor ended with status %d after: title, ENTER, %s, ESC." % (status, ", ".join(WALK)))
    print("Screenshots and the run's log are in %s:" % os.path.abspath(out))
    for name in saved:
        print("  " + os.path.join(os.path.abspath(out), name))
    return 0 if status == 0 else 1


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        sys.exit(2)
    try:
        sys.exit(visit(*[os.path.abspath(a) for a in sys.argv[1:]]))
    except HarnessError as e:
        print("visit-kor: %s" % e, file=sys.stderr)
        sys.exit(1)
