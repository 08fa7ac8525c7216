"""Datafiles that load but do not hold what a program uses, for the end-to-end tests.

    from datafiles import write_datafile
    write_datafile(game, "data/images.dat", "palette", "palette", "bitmap")

write_datafile(game, rel, *types)   replaces a file of the game folder with a datafile of these
                                    object types in this order (palette, bitmap, font, midi, data),
                                    each the least of its kind (made by datafile_maker), or
                                    midi=HEX: a song of one track of those bytes
"""

import os
import subprocess

MAKER = os.path.join(os.environ["KOR_BUILD_DIR"], "tests", "e2e", "datafile_maker")


def write_datafile(game, rel, *types):
    subprocess.run([MAKER, game.file(rel)] + list(types), check=True, timeout=30)
