// The host engine against the 16-bit one (ENGINERUN.COM, the same sources
// built for real mode, on libunicorn) on a sample of the fuzz's formulas:
// every answer bit for bit the same. SOAK_ENGINE_SAMPLE sets the count
// (10,000 by default), SOAK_SEED the seed.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "engine/engine.h"
#include "tests/unit/bare_real_mode.h"
#include "tests/unit/engine/engine_test_util.h"
#include "tests/unit/engine/formula_generator.h"

namespace {

// ENGINERUN.COM's records: field length, variable count, the formula as a
// counted string at 16; the answer written back at 2 (result), 3 (code), 4 (bits).
constexpr size_t RecordSize = 272, MaxRecords = 0x10000 / RecordSize - 1;

uint64_t Setting(const char* name, uint64_t fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

TEST(Soak, HostAndSixteenBitEnginesAgree)
{
    BareRealMode machine(ENGINERUN_COM);
    ASSERT_TRUE(machine.Loaded()) << ENGINERUN_COM;
    uint64_t total = Setting("SOAK_ENGINE_SAMPLE", 10000);
    uint32_t seed = static_cast<uint32_t>(Setting("SOAK_SEED", uint64_t(std::time(nullptr))));
    Generator g(seed);
    SetVariables();
    FormulaFieldLength = 255;
    auto t0 = std::chrono::steady_clock::now();
    uint64_t compared = 0, differ = 0;
    while (compared < total) {
        std::vector<std::string> batch;
        for (size_t i = 0; i < MaxRecords && compared + batch.size() < total; ++i)
            batch.push_back((g.Pick(3) ? g.Formula(static_cast<int>(g.Pick(6))) : g.Noise()).substr(0, 255));
        std::vector<uint8_t> recs((batch.size() + 1) * RecordSize, 0);
        for (size_t i = 0; i < batch.size(); ++i) {
            uint8_t* r = &recs[i * RecordSize];
            r[0] = 255;
            r[1] = 11;
            r[16] = static_cast<uint8_t>(batch[i].size());
            std::memcpy(r + 17, batch[i].data(), batch[i].size());
        }
        machine.Run(recs, false);
        for (size_t i = 0; i < batch.size(); ++i) {
            const uint8_t* r = &recs[i * RecordSize];
            uint64_t bits;
            std::memcpy(&bits, r + 4, 8);
            Real64 v{0};
            uint8_t code = 0;
            bool ok = EvaluateFormula(Text(batch[i]), v, code);
            if ((r[2] != 0) != ok || r[3] != code || bits != v.bits) {
                if (++differ <= 10)
                    ADD_FAILURE() << "\"" << batch[i] << "\": host " << ok << " code " << int(code) << " bits " << std::hex
                                  << v.bits << ", 16-bit " << int(r[2]) << " code " << std::dec << int(r[3]) << " bits "
                                  << std::hex << bits;
            }
        }
        compared += batch.size();
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("engines compared: %llu formulas (seed %u), %llu differ, %.1f s\n", (unsigned long long)compared, seed,
                (unsigned long long)differ, s);
    EXPECT_EQ(differ, 0u);
}

} // namespace
