"""Files that a program must refuse to read, for the end-to-end tests: a packed file spoiled so
that it cannot be read, and the start of a program by a user who may not read it.

    from unreadable import SPOILS, file_states, spoil, start_spoiled

SPOILS                          the ways: "flipped header byte", "no read right"
spoil(game, rel, how)           flips the first byte of the packed file's magic, or takes every
                                right from the file (mode 000); also "no folder right" (every right
                                taken from the file's folder), "fifo" (a FIFO in the file's place),
                                "folder" (a folder there), "link to /dev/null" and "not packed"
                                (plain text)
refused_map_file(rel, how) -> (box, log line)
                                what a program says of a map file `rel` spoiled the way `how`
start_spoiled(x, path, game, how) -> Program
                                starts the program in the game folder; root reads a file of mode
                                000 and enters a folder of mode 000, so for "no read right" and "no
                                folder right" root runs it as nobody on a folder that nobody owns
                                (raises unittest.SkipTest when that cannot be done here)
file_states(game, rels)         (bytes, mode, mtime) of each file, whatever its mode
"""

import os
import pwd
import shutil
import stat
import subprocess
import unittest

SPOILS = ("flipped header byte", "no read right")
RIGHTS = ("no read right", "no folder right")
MAP_FILE_CAUSES = {
    "flipped header byte": "Damaged map file",
    "no read right": "Unreadable map file (Permission denied)",
    "no folder right": "Unreadable map file (Permission denied)",
    "fifo": "Map file is not a regular file",
}


def spoil(game, rel, how):
    if how == "flipped header byte":
        data = bytearray(game.read_bytes(rel))
        data[0] ^= 0x01
        game.write(rel, bytes(data))
    elif how == "no read right":
        os.chmod(game.file(rel), 0)
    elif how == "no folder right":
        os.chmod(os.path.dirname(game.file(rel)), 0)
    elif how == "fifo":
        game.remove(rel)
        os.mkfifo(game.file(rel))
    elif how == "folder":
        game.remove(rel)
        os.mkdir(game.file(rel))
    elif how == "link to /dev/null":
        game.remove(rel)
        os.symlink("/dev/null", game.file(rel))
    elif how == "not packed":
        game.write(rel, "plain text, not a packed file\n")
    else:
        raise ValueError("no such spoil: %r" % how)


def refused_map_file(rel, how):
    cause = MAP_FILE_CAUSES[how]
    return "%s!!\nCould not read '%s'\n" % (cause, rel), "*** %s '%s'\n" % (cause, rel)


def _give_to(game, uid, gid):
    os.chmod(game.tempdir, 0o755)
    for top, dirs, files in os.walk(game.path):
        os.chown(top, uid, gid)
        for name in files:
            os.chown(os.path.join(top, name), uid, gid)


def start_spoiled(x, path, game, how):
    if how not in RIGHTS or os.geteuid() != 0:
        return x.start(path, cwd=game)
    setpriv = shutil.which("setpriv")
    if setpriv is None:
        raise unittest.SkipTest("no setpriv to run the program as an unprivileged user")
    nobody = pwd.getpwnam("nobody")
    as_nobody = ["--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid, "--clear-groups"]
    if subprocess.run([setpriv] + as_nobody + ["test", "-x", path]).returncode != 0:
        raise unittest.SkipTest("nobody may not run %s from its folder" % path)
    _give_to(game, nobody.pw_uid, nobody.pw_gid)
    return x.start(setpriv, cwd=game, args=as_nobody + [path])


def file_states(game, rels):
    states = []
    for rel in rels:
        path = game.file(rel)
        st = os.stat(path)
        mode = stat.S_IMODE(st.st_mode)
        if not os.access(path, os.R_OK):
            os.chmod(path, mode | stat.S_IRUSR)
        try:
            data = game.read_bytes(rel)
        finally:
            os.chmod(path, mode)
        states.append((data, mode, st.st_mtime_ns))
    return states
