// soak_freedos_file SEED POPUPS: writes to standard output a scenario file
// of random pop-ups for FreeDOS under QEMU (freedos_soak, make soak):
// ORBISTRAND, a timer hook that asks the keyboard service at every tick
// (TMRPOLL) and channel 0 at 1 kHz (FASTTMR R), then SOAKCHK, which takes
// keys only every few seconds (SOAKCHK 60). Before a third of the hot keys
// it types a few keys ahead for SOAKCHK; the pop-up must leave them
// waiting, and SOAKCHK's summary at the end must count exactly those keys
// with their check word: a key of a pop-up that reached it, or one typed
// ahead that it never got, shows there. Between the hot keys: the menu
// left with Esc, a sum in the calculator, the unload question answered no,
// the calculator's F9; the screen back as it was after each. The figures
// go to standard error.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include "tests/soak/typed_ahead.h"

namespace {

const char* const Menu = "screen 1 24 \" ORBISTRAND: резидентная версия \"";
const char* const MenuLine = "screen 3 12 \"[ESC] Выход • Calculator (Вызов) • Disable (Выгрузка)\"";

struct Figures {
    int hotKeys = 0, batches = 0;
    int visits[4] = {};
};

// A batch of keys typed ahead: runs of plain characters in one type step,
// the others one key step each.
void TypeAhead(std::mt19937& rng, std::vector<uint16_t>& typed)
{
    int n = std::uniform_int_distribution<int>(1, 5)(rng);
    std::string run;
    for (int i = 0; i < n; ++i) {
        soak::AheadKey k = soak::PickAheadKey(rng);
        typed.push_back(k.word);
        if (k.printable) {
            run += k.name;
            continue;
        }
        if (!run.empty()) std::printf("type %s\n", run.c_str());
        run.clear();
        std::printf("key %s\n", k.name.c_str());
    }
    if (!run.empty()) std::printf("type %s\n", run.c_str());
}

void Visit(std::mt19937& rng, int visit, int sum)
{
    switch (visit) {
    case 0: std::printf("key Esc\n"); break;
    case 1: {
        int a = std::uniform_int_distribution<int>(1, sum - 1)(rng);
        std::printf("key c\nkey Enter\ntype %d+%d\nkey Enter\ncontains \"a = %d\"\nkey Esc\nkey Esc\n", a, sum - a, sum);
        break;
    }
    case 2: std::printf("key d\nkey n\n%s\nkey Esc\n", MenuLine); break;
    default: std::printf("key c\nkey F9\nscreen 6 16 \"a = ПУСТО\"\nkey Esc\nkey Esc\n"); break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: soak_freedos_file SEED POPUPS\n");
        return 2;
    }
    uint32_t seed = uint32_t(std::strtoul(argv[1], nullptr, 10));
    int popups = std::atoi(argv[2]);
    std::mt19937 rng(seed);
    Figures f;
    std::vector<uint16_t> typed;
    std::printf("# random pop-ups over SOAKCHK with TMRPOLL and FASTTMR R, seed %u (soak_freedos_file)\n", seed);
    std::printf("run ORBISTRAND\nrun tmrpoll\ncontains \"TMRPOLL resident\"\nrun fasttmr r\n"
                "contains \"FASTTMR resident\"\nrun cls\nrun soakchk 60\ncontains \"SOAKCHK running\"\nsave soak\n");
    for (int i = 0; i < popups; ++i) {
        std::printf("# pop-up %d\n", i + 1);
        int wait = std::uniform_int_distribution<int>(0, 5)(rng);
        if (wait) std::printf("ticks %d\n", wait);
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
            TypeAhead(rng, typed);
            ++f.batches;
        }
        ++f.hotKeys;
        // The menu comes when the moment allows it: after a DOS call in
        // progress, which on FreeDOS may take over a second of SOAKCHK's calls.
        std::printf("hotkey\nticks 40\n%s\n", Menu);
        int visit = std::uniform_int_distribution<int>(0, 3)(rng);
        ++f.visits[visit];
        Visit(rng, visit, 100 + i);   // each sum new: the screen cannot show it from before
        std::printf("ticks 2\nsame soak\n");
    }
    // Every key typed ahead taken before q ends the run.
    std::printf("# the end\nticks 80\nkey q\ncontains \"faults 0\"\ncontains \"SOAKCHK keys %zu check %04X\"\nexit 0\n",
                typed.size(), soak::KeyCheck(typed));
    std::fprintf(stderr,
                 "FreeDOS soak file: seed %u, %d hot keys (visits: Esc %d, a sum %d, D then N %d, F9 %d), "
                 "%zu keys typed ahead in %d batches\n",
                 seed, f.hotKeys, f.visits[0], f.visits[1], f.visits[2], f.visits[3], typed.size(), f.batches);
    return 0;
}
