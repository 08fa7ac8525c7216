// The datafile check's promise: whatever datafile it passes, the library's
// loader loads without a crash or a sanitizer report; and the content it reads
// is what the library unpacks. The first input byte chooses the colour depth of
// the loading (8 bits a pixel as kor and the editors load, 32 as kornet does on
// its desktop); the rest is the file.
#include <stdint.h>
#include <stdlib.h>

#include <vector>

#include "../engine/datafile_fixture.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start("data");
    if (size < 1)
        return 0;
    const char *name = "data/fonts.dat";
    set_color_depth(data[0] & 1 ? 32 : 8);
    fuzz_write(name, data + 1, size - 1);
    std::vector<unsigned char> checked, unpacked;
    if (stream_content(name, checked) &&
        (pack_read_all(name, unpacked, DATAFILE_MAX_BYTES) != 0 || checked != unpacked))
        abort();
    if (datafile_sound(name) != 0)
        return 0;
    // A passed datafile must load: the library frees twice when an object fails.
    DATAFILE *dat = load_datafile(name);
    if (!dat)
        abort();
    unload_datafile(dat);
    return 0;
}
