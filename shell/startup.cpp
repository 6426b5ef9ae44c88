// The program's entry: started at the DOS prompt, it sets up the console
// and prints its title block.
#include "base/counted_string.h"
#include "console/console.h"
#include "platform/platform.h"
#include "shell/startup.h"

// Resident: the pop-up menu's frame carries the title too.
constexpr auto ProgramTitleText = MakeString("ORBISTRAND: резидентная версия");
const TextView ProgramTitle = ProgramTitleText;

INIT_DATA constexpr auto NoticeLineText = MakeString("Калькулятор в 80-битной точности, 386+");
static_assert(sizeof(NoticeLineText.chars) <= 41, "the notice line has at most 41 characters");

INIT_CODE static void WriteTitleBlock()
{
    SetBright();
    ConsoleWrite(ProgramTitle);
    ConsoleWrite(TextView{"\r\n", 2});
    ConsoleWrite(NoticeLineText);
    ConsoleWrite(TextView{"\r\n", 2});
    ConsoleWriteLine();
    SetDim();
}

extern "C" INIT_CODE int ProgramEntry()
{
    InitConsole();
    WriteTitleBlock();
    return 0;
}
