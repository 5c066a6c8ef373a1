// Saved games run to tens of kilobytes of digits; enciphering and reading them back must stay
// well below what a player would notice on File > Save and File > Load.
#include <benchmark/benchmark.h>

#include <string>

#include "core/Engine.h"

namespace {

std::string SampleText(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('0' + i % 43);
    return text;
}

void BM_Encipher(benchmark::State& state) {
    std::string plain = SampleText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Engine::encrypter(plain, "^Hn4j"));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Decipher(benchmark::State& state) {
    std::string digits = Engine::encrypter(SampleText(static_cast<size_t>(state.range(0))), "^Hn4j");
    for (auto _ : state) benchmark::DoNotOptimize(Engine::decrypt(digits, "^Hn4j"));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_Encipher)->Arg(64)->Arg(16 << 10)->Arg(256 << 10);
BENCHMARK(BM_Decipher)->Arg(64)->Arg(16 << 10)->Arg(256 << 10);
BENCHMARK_MAIN();
