// The files of the sample game folder, each written relative to the working directory.
// Every function returns 0 on success, -1 on failure.
#ifndef TOOLS_SAMPLE_FILES_H
#define TOOLS_SAMPLE_FILES_H

int write_images_dat();   // data/images.dat
int write_fonts_dat();    // data/fonts.dat
int write_tiles_dat();    // data/tiles.dat
int write_music_dat();    // data/music.dat
int write_kornet_files(); // data/images/menu.pcx, data/images/gui.pcx, data/midi/menu.mid
int write_tables();       // tiles.txt, fringe.txt, objects.txt

#endif
