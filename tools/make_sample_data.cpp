// make_sample_data: writes a complete sample game folder (datafiles, pictures,
// music, text tables, databases and map files), all drawn and composed by code.
//   make_sample_data <folder>          the folder of kor, plotwright, kornet and datapress
//   make_sample_data --early <folder>  the same, with the map in the early editor's layout
#include <allegro.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "landscape.h"
#include "map_writers.h"
#include "sample_files.h"

namespace {

// Creates the folder and every missing parent; true when it exists afterwards.
bool make_folder(const std::string &path) {
    for (size_t pos = 1; pos <= path.size(); pos++) {
        if (pos < path.size() && path[pos] != '/')
            continue;
        std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_game_folders(const std::string &folder) {
    const char *subs[] = {"/data/map", "/data/db", "/data/images", "/data/midi"};
    for (const char *sub : subs)
        if (!make_folder(folder + sub))
            return false;
    return true;
}

struct Step {
    const char *what;
    int (*run)();
};

bool early_layout = false;

int write_map() {
    Landscape land = make_landscape();
    return early_layout ? save_early_map(land) : save_engine_map(land);
}

const Step steps[] = {
    {"data/images.dat", write_images_dat},
    {"data/fonts.dat", write_fonts_dat},
    {"data/tiles.dat", write_tiles_dat},
    {"data/music.dat", write_music_dat},
    {"kornet's pictures and music", write_kornet_files},
    {"the text tables and databases", write_tables},
    {"the map files", write_map},
};

int usage() {
    fprintf(stderr, "usage: make_sample_data [--early] <folder>\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && strcmp(argv[1], "--early") == 0)
        early_layout = true;
    else if (argc != 2 || argv[1][0] == '-')
        return usage();
    std::string folder = argv[argc - 1];
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        fprintf(stderr, "make_sample_data: could not start Allegro\n");
        return 1;
    }
    set_color_depth(8);
    if (!make_game_folders(folder) || chdir(folder.c_str()) != 0) {
        fprintf(stderr, "make_sample_data: could not make the folder %s\n", folder.c_str());
        return 1;
    }
    for (const Step &step : steps) {
        if (step.run() < 0) {
            fprintf(stderr, "make_sample_data: could not write %s\n", step.what);
            return 1;
        }
    }
    return 0;
}
