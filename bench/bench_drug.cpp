// The market list checks every drug's guard on each rebuild, and saving or loading a game writes
// and reads every drug's record; these measure those costs for the game's sixteen drugs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/Drug.h"

namespace {

// The sixteen names, in the order Market() builds them; BM_FromString relies on that order to pair
// each record with its name.
const char* const kDrugNames[] = {"Acid",         "Cocaine", "Ludes",    "PCP",  "Heroin", "Weed",
                                  "Shrooms",      "Speed",   "Ecstasy",  "Crystal Meth",
                                  "RU-486",       "Morphine", "Hash",    "Opium", "Crack",  "Peyote"};

// Prices grow with each drug's position: the third drug (step 2) gets low 300, min 300, max 1200,
// price 602, old 900, bought 302 and quantity 14.
std::vector<Drug> Market() {
    std::vector<Drug> drugs;
    int step = 0;
    for (const char* name : kDrugNames) {
        Drug d(name);
        int low = 100 * (step + 1);
        d.SetMinPrice(low);
        d.SetMaxPrice(low * 4);
        d.SetPrice(low * 2 + step);
        d.SetOldPrice(low * 3);
        d.SetBoughtPrice(low + step);
        d.SetQuantity(step * 7);
        // Every fifth drug (steps 0, 5, 10 and 15) is marked unavailable, so the records cover
        // both states.
        d.SetAvailable(step % 5 != 0);
        drugs.push_back(d);
        ++step;
    }
    return drugs;
}

void BM_ToString(benchmark::State& state) {
    std::vector<Drug> drugs = Market();
    for (auto _ : state) {
        for (const Drug& d : drugs) benchmark::DoNotOptimize(d.ToString());
    }
    // Counts drugs rather than loop passes, so the rate reads per record.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(drugs.size()));
}
BENCHMARK(BM_ToString);

void BM_FromString(benchmark::State& state) {
    std::vector<std::string> records;
    // The records are written before timing starts, so only reading them back is measured.
    for (const Drug& d : Market()) records.push_back(d.ToString());
    for (auto _ : state) {
        for (size_t i = 0; i < records.size(); ++i) {
            // A fresh drug for each pass, named after the drug that wrote the record.
            Drug d(kDrugNames[i]);
            benchmark::DoNotOptimize(d.FromString(records[i]));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_FromString);

void BM_IsPriceValid(benchmark::State& state) {
    std::vector<Drug> drugs = Market();
    for (auto _ : state) {
        for (const Drug& d : drugs) benchmark::DoNotOptimize(d.IsPriceValid());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(drugs.size()));
}
BENCHMARK(BM_IsPriceValid);

}  // namespace

BENCHMARK_MAIN();
