// Whole-file writes through packfiles, with every failure reported.
#include "packfile_out.h"

int close_checked(PACKFILE *f) {
    // The error flag is read before pack_fclose, because the PACKFILE must not be used after it is
    // closed.
    bool ok = !pack_ferror(f);
    return pack_fclose(f) == 0 && ok ? 0 : -1;
}

int write_whole_file(const char *filename, const char *mode, const Bytes &bytes) {
    PACKFILE *f = pack_fopen(filename, mode);
    if (!f)
        return -1;
    long size = (long)bytes.size();
    if (pack_fwrite(bytes.data(), size, f) != size) {
        // After a short write the file is still closed so that it is not leaked, and the result is
        // -1 whatever the close returns.
        pack_fclose(f);
        return -1;
    }
    return close_checked(f);
}
