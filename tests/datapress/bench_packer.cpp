// Cost of packing a tile table of 10,000 and 100,000 lines; it should grow
// linearly with the number of lines. Every column repeats with a period below
// 10,000 lines, so both tables hold lines of the same mix of lengths.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "pack_fixture.h"
#include "packer.h"

namespace {

// A scratch folder holding a tile table of `lines` lines, made once per size.
const ScratchDir &table_of(int lines) {
    static std::map<int, std::unique_ptr<ScratchDir>> made;
    std::unique_ptr<ScratchDir> &dir = made[lines];
    if (!dir) {
        dir.reset(new ScratchDir);
        std::ofstream out(dir->file("tiles.txt"), std::ios::binary);
        out << "* ground tiles\n";
        static const char *names[] = {"Grass", "Deep water", "Stone wall", "Sand"};
        for (int i = 0; i < lines; i++)
            out << i % 248 << "\t\t" << (i * 7) % 900 << "\t\t" << names[i % 4] << '\t'
                << (i % 3) * 10 + 2 * (i % 2) << '\t' << "p" << i % 9973 << "\tnote\r\n";
    }
    return *dir;
}

void BM_PackTileTable(benchmark::State &state) {
    start_allegro_once();
    const ScratchDir &dir = table_of((int)state.range(0));
    std::string table = dir.file("tiles.txt"), db = dir.file("tiles.db");
    for (auto _ : state) {
        if (pack_table(table.c_str(), db.c_str(), TILE_TABLE) != PACK_DONE)
            state.SkipWithError("packing failed");
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_PackTileTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
