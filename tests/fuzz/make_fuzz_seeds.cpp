// Writes the fuzz targets' seed corpora from the sample game folders: each file
// as it stands (packed) and unpacked behind the "slh." magic, after the byte
// that chooses the target's reader.
#include <allegro.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

static std::vector<unsigned char> read_raw(const std::string &path) {
    std::vector<unsigned char> out;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    int c;
    while ((c = fgetc(f)) != EOF)
        out.push_back((unsigned char)c);
    fclose(f);
    return out;
}

static std::vector<unsigned char> read_unpacked(const std::string &path) {
    std::vector<unsigned char> out = {'s', 'l', 'h', '.'};
    PACKFILE *f = pack_fopen(path.c_str(), F_READ_PACKED);
    if (!f)
        return {};
    int c;
    while ((c = pack_getc(f)) != EOF)
        out.push_back((unsigned char)c);
    pack_fclose(f);
    return out;
}

static void write_seed(const std::string &dir, const std::string &name, unsigned char which,
                       const std::vector<unsigned char> &body) {
    if (body.empty())
        return;
    std::string path = dir + "/" + name;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    fputc(which, f);
    fwrite(body.data(), 1, body.size(), f);
    fclose(f);
}

// Seeds of one packed file: as it stands and unpacked.
static void packed_seeds(const std::string &dir, const std::string &name, unsigned char which,
                         const std::string &path) {
    write_seed(dir, name + ".packed", which, read_raw(path));
    write_seed(dir, name + ".unpacked", which, read_unpacked(path));
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: make_fuzz_seeds <sample game folder> <corpus folder>\n");
        return 2;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    std::string game = argv[1], out = argv[2];
    std::string world = out + "/fuzz_world_files";
    std::string cmd = "mkdir -p '" + world + "'";
    if (system(cmd.c_str()) != 0)
        return 1;
    packed_seeds(world, "objects", 1, game + "/data/map/map1.obj");
    packed_seeds(world, "tiles", 2, game + "/data/db/tiles.db");
    packed_seeds(world, "fringe", 3, game + "/data/db/fringe.db");
    return 0;
}
