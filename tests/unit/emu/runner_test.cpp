// The scenario runner's checks against a target whose screen shows a text
// only some time after it looks settled, as a program working on the CPU
// alone does on a machine judged from outside.
#include <gtest/gtest.h>
#include "emu/scenario/scenario.h"
#include "emu/scenario/target.h"

namespace {
using namespace scenario;

// A blank screen that shows "READY" on row 1 after `lateBy` calls of
// SettleLonger; `longer` false is a target that knows when it is idle.
class LateTarget : public Target {
public:
    LateTarget(int lateBy, bool longer) : lateBy_(lateBy), longer_(longer)
    {
        screen_.chars.assign(80 * 25, ' ');
        screen_.attrs.assign(80 * 25, 0x07);
    }
    bool Start(const MachineSettings&, std::string&) override { return true; }
    void KeyDown(uint8_t, bool) override {}
    void KeyUp(uint8_t, bool) override {}
    void Settle() override {}
    void Ticks(int) override {}
    int LastExitCode() override { return 0; }
    ScreenImage Screen() override { return screen_; }
    uint16_t CodePage() const override { return codePage_; }
    std::vector<ToneRecord> TakeTones(bool& supported) override
    {
        supported = false;
        return {};
    }
    bool SettleLonger() override
    {
        if (!longer_ || waits_ == 10) return false;   // the screen does not change any more
        if (++waits_ == lateBy_) std::copy_n("READY", 5, screen_.chars.begin());
        return waits_ <= lateBy_;
    }
    void ShowReady() { std::copy_n("READY", 5, screen_.chars.begin()); }
    int waits_ = 0;
    uint16_t codePage_ = 0;

private:
    int lateBy_;
    bool longer_;
    ScreenImage screen_;
};

bool RunContains(LateTarget& t)
{
    Scenario s;
    std::string error, log;
    EXPECT_TRUE(ParseScenario("contains \"READY\"\n", "late", s, error)) << error;
    return RunScenario(s, t, log);
}

TEST(ScenarioRunner, AFailedCheckIsMadeAgainWhileTheScreenChanges)
{
    struct Case {
        int lateBy;
        bool longer, passes;
        int waits;
    } cases[] = {
        {1, true, true, 1},     // shows at the first wait
        {3, true, true, 3},     // after two changes that did not show it
        {6, true, false, 5},    // five waits at the most
        {1, false, false, 0},   // a target that knows it is idle: checked once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lateBy);
        LateTarget t(c.lateBy, c.longer);
        EXPECT_EQ(RunContains(t), c.passes);
        EXPECT_EQ(t.waits_, c.waits);
    }
}

// A check for another code page's screen is left out; the one for this
// machine's is made.
TEST(ScenarioRunner, ChecksOfTheMachinesCodePageOnly)
{
    const struct {
        uint16_t page;
        const char* text;
        bool passes;
    } cases[] = {
        {437, "cp437 contains \"READY\"\ncp866 contains \"ГОТОВ\"\n", true},
        {866, "cp437 contains \"READY\"\ncp866 contains \"ГОТОВ\"\n", false},
        {866, "cp866 contains \"READY\"\ncp437 contains \"GOTOV\"\n", true},
        {0, "cp866 contains \"READY\"\ncp437 contains \"GOTOV\"\n", true},
        {437, "cp866 contains \"READY\"\ncp437 contains \"GOTOV\"\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LateTarget t(0, false);
        t.codePage_ = c.page;
        t.ShowReady();
        Scenario s;
        std::string error, log;
        ASSERT_TRUE(ParseScenario(c.text, "cp", s, error)) << error;
        EXPECT_EQ(RunScenario(s, t, log), c.passes) << log;
    }
}

} // namespace
