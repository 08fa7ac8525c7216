// The datafile check at a start of kor: the four sample datafiles checked, as
// they are made (packed as a whole) and with each object compressed on its own
// by the library's datafile tool; beside them, the library's loading of the
// same files, for scale.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <string>

#include "datacheck.h"
#include "test_support.h"

namespace {

const char *const DATAFILES[] = {"data/images.dat", "data/fonts.dat", "data/tiles.dat", "data/music.dat"};

// The sample folder and, where the tool is installed, its copy in -c1 form.
struct Samples {
    TempFolder folder;
    bool each_compressed = false;
    Samples() {
        std::string quiet = " >/dev/null 2>&1";
        if (system((std::string(MAKE_SAMPLE_DATA) + " game" + quiet).c_str()) != 0)
            abort();
        each_compressed = system(("cp -r game each" + quiet).c_str()) == 0;
        for (const char *file : DATAFILES)
            each_compressed = each_compressed &&
                              system(("cd each && dat -c1 -n0 " + std::string(file) + quiet).c_str()) == 0;
    }
};

Samples &samples() {
    ensure_allegro();
    static Samples s;
    return s;
}

void check_all(benchmark::State &state, const char *folder) {
    for (auto _ : state)
        for (const char *file : DATAFILES)
            if (datafile_sound((std::string(folder) + "/" + file).c_str()) != 0)
                state.SkipWithError("a sample datafile was refused");
}

void BM_DatafileCheck(benchmark::State &state) {
    samples();
    check_all(state, "game");
}

void BM_DatafileCheckEachCompressed(benchmark::State &state) {
    if (!samples().each_compressed) {
        state.SkipWithError("the library's datafile tool dat is not installed");
        return;
    }
    check_all(state, "each");
}

void BM_DatafileLoad(benchmark::State &state) {
    samples();
    for (auto _ : state)
        for (const char *file : DATAFILES)
            unload_datafile(load_datafile((std::string("game/") + file).c_str()));
}

}  // namespace

BENCHMARK(BM_DatafileCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatafileCheckEachCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatafileLoad)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
