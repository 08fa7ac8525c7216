// Helpers shared by the packer's tests: a scratch folder, files in it, and the
// unpacked content of a packed database.
#ifndef DATAPRESS_PACK_FIXTURE_H
#define DATAPRESS_PACK_FIXTURE_H

#include <allegro.h>
#include <stdint.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kor.h"

typedef std::vector<unsigned char> Bytes;

// Allegro without a window: enough for packfiles and ustrsizez.
inline void start_allegro_once() {
    static bool started = false;
    if (!started) {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        started = true;
    }
}

// A fresh folder under the system's temporary folder, removed with the object.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "datapress-XXXXXX").string();
        path = mkdtemp(&pattern[0]);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string &name) const { return (path / name).string(); }
};

inline void write_file(const std::string &path, const std::string &content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

inline std::string read_raw(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The unpacked content of a packed file, read with the packfile reader ("rp").
inline Bytes unpack(const std::string &path) {
    Bytes out;
    pack_read_all(path.c_str(), out);
    return out;
}

inline void append_int(Bytes &out, int32_t v) {
    unsigned char le[4];
    put_le32(le, v);
    out.insert(out.end(), le, le + 4);
}

inline void append_text(Bytes &out, const std::string &text) {
    append_int(out, (int32_t)text.size() + 1);
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// One record as the databases hold it.
inline Bytes record(int32_t num, int32_t icon, const std::string &name, int32_t third,
                    const std::string &rest) {
    Bytes out;
    append_int(out, num);
    append_int(out, icon);
    append_text(out, name);
    append_int(out, third);
    append_text(out, rest);
    return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

#endif
