// The emulated PC running real .COM programs.
#include <gtest/gtest.h>
#include "emu/pc.h"

namespace {

TEST(Pc, BootsToThePrompt)
{
    emu::Pc pc;
    ASSERT_TRUE(pc.Boot()) << pc.Diagnostics();
    EXPECT_EQ(pc.Text(1, 1, 4), "C:\\>");
    // Columns count from 1: the prompt fills 1 to 4, so the cursor waits in 5.
    EXPECT_EQ(pc.Screen().cursorCol, 5);
}

TEST(Pc, RunsOrbistrand)
{
    emu::Pc pc;
    ASSERT_TRUE(pc.Boot());
    std::string error;
    // EXPECT, not ASSERT, so a failed command still gets its screen printed below.
    EXPECT_TRUE(pc.RunCommand("ORBISTRAND", &error)) << error << pc.Diagnostics();
    std::cout << pc.ScreenText() << pc.Diagnostics();
    EXPECT_EQ(pc.LastExitCode(), 0);
}

} // namespace
