// The program's entry: started at the DOS prompt, it sets up every part,
// prints its title block, refuses to load a second copy, registers the
// pop-up menu under its hot key (Left Shift + C unless /K chose another)
// and stays resident.
#include "base/counted_string.h"
#include "calcwin/calcwin.h"
#include "console/console.h"
#include "console/glyphs.h"
#include "console/mouse.h"
#include "platform/exit.h"
#include "platform/platform.h"
#include "platform/psp.h"
#include "resident/resident.h"
#include "shell/command_actions.h"
#include "shell/command_line.h"
#include "shell/hot_key.h"
#include "shell/menu.h"
#include "shell/prompt.h"
#include "shell/startup.h"

// Resident: the pop-up menu's frame carries the title too.
constexpr auto ProgramTitleText = MakeString("ORBISTRAND: резидентная версия");
const TextView ProgramTitle = ProgramTitleText;

namespace {
INIT_DATA constexpr auto NoticeLineText = MakeString("Калькулятор в 80-битной точности, 386+");
static_assert(sizeof(NoticeLineText.chars) <= 41, "the notice line has at most 41 characters");

INIT_DATA constexpr auto AlreadyLoaded = MakeString("ORBISTRAND уже загружен...");
INIT_DATA constexpr auto InstallFailed = MakeString("Unable to install ORBISTRAND");

// The title, the notice line and an empty line, through `write`: the
// console at a load, DOS's standard output for /?, /U and a refusal.
INIT_CODE void WriteTitleBlock(void (*write)(TextView))
{
    write(ProgramTitle);
    write(LiteralText("\r\n"));
    write(NoticeLineText);
    write(LiteralText("\r\n"));
    write(LiteralText("\r\n"));
}

// The stack as it is at this moment: the pop-up runs on the program's own
// stack, below start-up's frames, which are never returned to.
static inline __attribute__((always_inline)) FarPtr CurrentStackTop()
{
    uint16_t ss, sp;
    asm volatile("movw %%ss, %0\n\tmovw %%sp, %1" : "=r"(ss), "=r"(sp));
    return FarPtr(ss, sp);
}
} // namespace

INIT_CODE void StopWithMessage(TextView text)
{
    ConsoleWrite(text);
    ConsoleWriteLine();
    ExitProgram(1);
}

// The command line DOS left in the PSP at 80h (a length byte, then the
// characters). A plain load, with or without a memory or hot-key switch,
// goes on with them; everything else is done here, after the title block,
// and ends the program before anything is hooked. What it writes goes to
// DOS's standard output, the user's to redirect.
INIT_CODE CommandLine ObeyCommandLine()
{
    char tail[127];
    uint8_t length = PSP_GET(OwnSegment(), CommandTailLength);
    if (length > sizeof tail) length = sizeof tail;
    for (uint8_t i = 0; i < length; ++i) tail[i] = char(PSP_GET_AT(OwnSegment(), CommandTail, i));
    CommandLine cl = ParseCommandLine(TextView{tail, length});
    if (cl.Action == StartAction::Load) return cl;
    WriteTitleBlock(StdOutWrite);
    ExitProgram(RunStartAction(cl));
}

extern "C" INIT_CODE int ProgramEntry()
{
    InitConsole();
    const CommandLine cl = ObeyCommandLine();
    PopupGlyphChoice = cl.Glyphs;
    InitVariables();
    InitMouse();
    InitPrompt();
    InitVectorTable();
    InitResidentManager();

    SetBright();
    WriteTitleBlock(ConsoleWrite);
    SetDim();

    MenuSaveRef = OwnFar(MenuScreenSave);
    CalcSaveRef = OwnFar(CalcScreenSave);
    RelocateWhenMoved(&MenuSaveRef);
    RelocateWhenMoved(&CalcSaveRef);

    if (IsModuleResident(ResidentId)) StopWithMessage(AlreadyLoaded);
    // The record's entry takes a second start's request to unload (/U).
    RegisterModule(ResidentId, OwnFar(UnloadRequestEntry));
    if (DefinePopup(cl.Key, OwnFar(reinterpret_cast<const void*>(PopUpMenu)), CurrentStackTop(), 1)) {
        ConsoleWrite(HotKeyLine(cl.Key));
        ConsoleWriteLine();
        EnablePopups();
        // MemoryTier 0: every placement from the first; 1 to 4: /M1 to /M4.
        GoResident(ResidentParagraphs(), 0, cl.MemoryTier == 0 ? MemoryTier::EmsUpper : MemoryTier(cl.MemoryTier));
    }
    StopWithMessage(InstallFailed);
}
