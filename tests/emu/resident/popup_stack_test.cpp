// The pop-up's stack, measured: once ORBISTRAND is resident, its stack is
// painted with a pattern; the deepest sessions run (nested formulas and
// functions in the editor, refusals with their messages, every other
// variable re-evaluated, F4, the unload question, F2), at the DOS prompt
// and over a program that waits for a key or computes; the lowest byte that
// changed is the high-water mark. At least 1 KB must stay untouched, for the BIOS and
// DOS of machines that need more stack than the emulated PC's, and for the
// hardware interrupts that arrive while the pop-up runs on this stack.
//
// The kernel's own small stack is measured the same way, on a machine
// with EMS too, where the pop-up maps the body in and out on it, and with
// the unload from the menu at the end, which the body asks of the kernel;
// 40% of it must stay untouched (tests/scenarios/kernel_stack*.scn measure it
// in DOSBox and on FreeDOS with the KSTACK fixture).
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <string>
#include "emu/pc.h"
#include "resident/popup_table.h"

namespace {
constexpr uint8_t PaintByte = 0x5A;
constexpr uint32_t Margin = 1024;
// The part of the kernel's stack that must stay untouched, for the BIOS's
// and other programs' interrupt handlers on top of its deepest frames: 40%.
bool KernelMarginKept(uint32_t used, uint32_t size) { return (size - used) * 5 >= size * 2; }

// The near segment's symbols of the program, from its ELF file.
std::map<std::string, uint32_t> Symbols()
{
    std::map<std::string, uint32_t> symbols;
    std::string command = "nm " + emu::DefaultProgramFolder() + "/ORBISTRA.elf";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return symbols;
    char line[512];
    while (fgets(line, sizeof line, p)) {
        unsigned value;
        char type, name[400];
        if (sscanf(line, "%x %c %399s", &value, &type, name) == 3) symbols[name] = value;
    }
    pclose(p);
    return symbols;
}

class PopupStack {
public:
    explicit PopupStack(emu::Pc& pc) : pc_(pc)
    {
        std::map<std::string, uint32_t> s = Symbols();
        bottom_ = s["ProgramStack"];
        top_ = s["ProgramStackTop"];
        slot_ = s["PopupTable"];
        kernelBottom_ = s["KernelStack"];
        kernelTop_ = s["KernelStackTop"];
    }
    bool Known() const { return bottom_ && top_ > bottom_ && slot_; }

    // The near segment is where the keyboard handler is; the pop-up runs
    // below the stack pointer its slot holds, which start-up left there.
    void PaintBelowThePopupsStackTop()
    {
        segment_ = uint16_t(pc_.Vector(0x09) >> 16);
        uint16_t sp = pc_.GetMachine().Read16(Linear(slot_ + offsetof(PopupSlot, StackTop)));
        ASSERT_GT(sp, bottom_);
        ASSERT_LE(sp, top_);
        Paint(bottom_, sp);
    }

    // Bytes from the top of the stack down to the lowest one changed.
    uint32_t Used() const { return UsedOf(bottom_, top_); }
    uint32_t Size() const { return top_ - bottom_; }

    // The kernel's stack: all of it.
    bool KernelKnown() const { return kernelBottom_ && kernelTop_ > kernelBottom_; }
    void PaintTheKernelsStack()
    {
        segment_ = uint16_t(pc_.Vector(0x09) >> 16);
        Paint(kernelBottom_, kernelTop_);
    }
    uint32_t KernelUsed() const { return UsedOf(kernelBottom_, kernelTop_); }
    uint32_t KernelSize() const { return kernelTop_ - kernelBottom_; }

private:
    uint32_t Linear(uint32_t off) const { return uint32_t(segment_) * 16 + off; }
    void Paint(uint32_t from, uint32_t to)
    {
        for (uint32_t off = from; off < to; ++off) pc_.GetMachine().Write8(Linear(off), PaintByte);
    }
    uint32_t UsedOf(uint32_t bottom, uint32_t top) const
    {
        uint32_t low = bottom;
        while (low < top && pc_.GetMachine().Read8(Linear(low)) == PaintByte) ++low;
        return top - low;
    }

    emu::Pc& pc_;
    uint32_t bottom_ = 0, top_ = 0, slot_ = 0, kernelBottom_ = 0, kernelTop_ = 0;
    uint16_t segment_ = 0;
};

// Formulas that go deepest in the engine (at most 42 characters, the field
// of the menu's window), each in a variable of its own, so
// that every Enter re-evaluates the others too.
const char* const DeepFormulas[] = {
    "1+(2*(3^(4/sin(30))))",
    "1+(2*(3^(4/arcsin(0.5))))",
    "sqrt(abs(ln(exp(2^0.5))))",
    "1+(1+((-1.0001)^(-20001)))",
    "((((1.2345678901234567890123e-37*1e2))))",
    "1+(1+(1+(arcctg(-1)^0.5)))",
    "a+b*c-d/e+f^0.5*(g-(h+(i*j)))+k",
    "(1)+(2)+(3)+(4)+(5)+(6)+(7)+(8)+(9)+(1)",   // ten temporaries
};
// Refused, with their messages: the editor shows each and waits for Esc.
// The last is the engine's deepest (engine_real_mode_test) at the field's
// full 42 characters: the formula's buffer on the stack is as long as the
// text.
constexpr char DeepestAtFullLength[] = "1+(2*(3^(4/arcsin(00000000000001e-38*3))))";
static_assert(sizeof DeepestAtFullLength == 42 + 1, "the whole field");
const char* const RefusedFormulas[] = {"1+(2*(3^(4/sin(0.3))))", "1+(1+(tg(90)))", "((((1/0))))",
                                       DeepestAtFullLength};

const std::string ReturnSign = "◄┘";

void CalculatorSession(emu::Pc& pc)
{
    pc.HotKey();
    pc.Settle();
    ASSERT_EQ(pc.Text(1, 10, 1), "╒") << pc.ScreenText();
    pc.Key("c");
    for (const char* f : DeepFormulas) {
        pc.Key("Enter");
        pc.Type(f);
        pc.Key("Enter");
        EXPECT_EQ(pc.ScreenText().find(ReturnSign), std::string::npos) << f << " refused:\n" << pc.ScreenText();
        pc.Key("Down");
    }
    for (const char* f : RefusedFormulas) {
        pc.Key("Enter");
        pc.Key("F4");    // the number at the program's cursor (none: a beep)
        pc.Type(f);
        pc.Key("Enter");
        EXPECT_NE(pc.ScreenText().find(ReturnSign), std::string::npos) << f << " accepted:\n" << pc.ScreenText();
        pc.Key("Esc");   // the message goes, the text stays
        pc.Key("F9");    // and the variable is emptied
    }
    pc.Key("Home");
    pc.Key("Alt+F5");
    pc.Key("x");
    pc.Key("Esc");       // the calculator closes
    pc.Key("d");         // the unload question, answered No
    pc.Key("n");
    pc.Key("Esc");       // the menu closes
    pc.HotKey();         // again, and F2 types a's value into the program
    pc.Key("c");
    pc.Key("Home");
    pc.Key("F2");
    pc.Settle();
    EXPECT_FALSE(pc.Faulted()) << pc.Diagnostics();
    EXPECT_NE(pc.Text(1, 10, 1), "╒");
}

uint32_t DeepestUse(const std::string& program, bool waitForIt)
{
    emu::Pc pc;
    EXPECT_TRUE(pc.Boot());
    EXPECT_TRUE(pc.RunCommand("ORBISTRAND"));
    PopupStack stack(pc);
    EXPECT_TRUE(stack.Known()) << "ORBISTRA.elf has no ProgramStack, ProgramStackTop or PopupTable";
    EXPECT_TRUE(stack.KernelKnown()) << "ORBISTRA.elf has no KernelStack or KernelStackTop";
    if (!stack.Known() || !stack.KernelKnown()) return ~0u;
    stack.PaintBelowThePopupsStackTop();
    stack.PaintTheKernelsStack();
    if (!program.empty()) {
        if (waitForIt) {
            EXPECT_TRUE(pc.RunCommand(program));   // it waits for a key
        } else {
            pc.Type(program);                      // it computes while the pop-up comes
            pc.KeyDown(0x1C);
            pc.KeyUp(0x1C);
            pc.RunClocks(2 * 65536);
        }
    }
    EXPECT_EQ(pc.AtPrompt(), program.empty());
    CalculatorSession(pc);
    if (program.empty()) {   // F2 typed a's value at the prompt
        EXPECT_NE(pc.ScreenText().find("C:\\>13123"), std::string::npos) << pc.ScreenText();
    }
    uint32_t used = stack.Used();
    std::printf("pop-up stack %s: %u of %u bytes used, %u left\n",
                program.empty() ? "at the DOS prompt" : ("over " + program).c_str(), used, stack.Size(),
                stack.Size() - used);
    EXPECT_GT(used, 256u) << "the measurement itself is alive";
    EXPECT_GE(stack.Size() - used, Margin) << "less than 1 KB of the pop-up stack left";
    uint32_t kernel = stack.KernelUsed();
    std::printf("kernel stack: %u of %u bytes used\n", kernel, stack.KernelSize());
    EXPECT_TRUE(KernelMarginKept(kernel, stack.KernelSize())) << kernel << " of " << stack.KernelSize();
    return used;
}

// With the body in EMS: the pop-up maps it in and out on the kernel's
// stack; then the menu's unload, which the kernel does for the body. The
// pop-up's stack is in EMS pages here and is not measured.
uint32_t DeepestKernelUseWithEms()
{
    emu::PcConfig config;
    config.machine.ems = emu::EmsKind::Lim40;
    emu::Pc pc(config);
    EXPECT_TRUE(pc.Boot());
    EXPECT_TRUE(pc.RunCommand("ORBISTRAND"));
    PopupStack stack(pc);
    EXPECT_TRUE(stack.KernelKnown());
    if (!stack.KernelKnown()) return ~0u;
    stack.PaintTheKernelsStack();
    CalculatorSession(pc);
    pc.HotKey();
    pc.Key("d");
    pc.Key("y");
    pc.Settle();
    EXPECT_TRUE(pc.AtPrompt());
    EXPECT_EQ(pc.ExpandedMemory().FreePages(), emu::EmsTotalPages) << "unloaded, the pages back";
    uint32_t kernel = stack.KernelUsed();
    std::printf("kernel stack with the body in EMS: %u of %u bytes used\n", kernel, stack.KernelSize());
    EXPECT_GT(kernel, 64u) << "the measurement itself is alive";
    EXPECT_TRUE(KernelMarginKept(kernel, stack.KernelSize())) << kernel << " of " << stack.KernelSize();
    return kernel;
}
} // namespace

TEST(PopupStack, DeepestSessionsLeaveAKilobyte)
{
    uint32_t deepest = 0;
    deepest = std::max(deepest, DeepestUse("", false));
    deepest = std::max(deepest, DeepestUse("hookvec 60", true));
    deepest = std::max(deepest, DeepestUse("spin", false));
    std::printf("deepest use of the pop-up stack: %u bytes\n", deepest);
}

TEST(KernelStack, PopupsMappingsAndTheUnloadLeaveRoom)
{
    std::printf("deepest use of the kernel's stack: %u bytes\n", DeepestKernelUseWithEms());
}
