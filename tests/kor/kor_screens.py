"""Waiting for kor's screens under the end-to-end harness; shared by the kor
end-to-end tests and the scripted visit (scripts/visit-kor.py).

Every screen of kor fades in from black, and the title puts its two texts on
150 ms after its fade-in, so a screen counts as shown once it has stayed the
same for a while and is not all black.
"""

import time

from harness import HarnessError

PARK = (630, 470)  # a corner of the HUD, away from the map view and the panel


def all_black(img):
    return img.count((0, 0, 0)) == img.width * img.height


def settled(prog, quiet=0.5, timeout=15, unlike=None):
    """The screen once it has stayed the same for `quiet` seconds, is not all
    black and differs from `unlike`."""
    deadline = time.time() + timeout
    last, since = None, None
    while time.time() < deadline:
        img = prog.screenshot()
        now = time.time()
        if img != last:
            last, since = img, now
        elif now - since >= quiet and not all_black(img) and (unlike is None or img != unlike):
            return img
        time.sleep(0.05)
    raise HarnessError("kor: the screen did not settle within %d s" % timeout)


def fading_in(prog, timeout=15):
    """The first screenshot that is not all black after an all-black one: the
    next screen has begun to fade in."""
    deadline = time.time() + timeout
    was_black = False
    while time.time() < deadline:
        img = prog.screenshot()
        if all_black(img):
            was_black = True
        elif was_black:
            return img
        time.sleep(0.05)
    raise HarnessError("kor: no screen faded in within %d s" % timeout)


def enter_game(kor):
    """From the title on the screen into the game: (title, game screen)."""
    title = settled(kor)
    kor.key("Return")
    kor.mouse_move(*PARK)
    return title, settled(kor, unlike=title)


def step(kor, key, before, moves=True):
    """One arrow key; the screen after it (changed from `before` when it moves).
    A key that moves nothing shows nothing: a next step that moves shows that it
    was taken first (keys are taken in the order pressed)."""
    kor.key(key)
    return settled(kor, unlike=before if moves else None)
