// The letters of the texts the start writes at the DOS prompt: the title
// block, the hot-key line, the help, the refusals and the unload messages
// stay on the screen after the program has returned, so a glyph swapped in
// for a moment cannot help them. Where DOS's active code page is one
// whose screen font shows code page 866's Cyrillic (866, and 808, which is
// 866 with the euro sign at FDh) or where DOS cannot tell, they are
// written as they stand; under any other code page in Latin letters
// (console/latin_letters.cpp), so a code page 437 screen shows words, not
// accented letters. A DOS that names no code page is older than 3.30 and
// switches none: a Russian screen there had its Cyrillic from the adapter's
// ROM or a screen driver, which DOS knows nothing of, so the bytes stay. A file or pipe gets the same bytes as the screen: the
// machine that writes it is the one most likely to TYPE it.
#include "console/console.h"
#include "platform/platform.h"

namespace {
#define INIT_VAR __attribute__((section(".init.data")))
INIT_VAR bool InLatin = false;

// INT 21h AX=6601h (DOS 3.30 and later): BX the active code page. Earlier
// versions leave AL 0 and the registers as they were, so BX 0 says "not
// known" there as it does with the carry set.
INIT_CODE uint16_t ActiveCodePage()
{
    Regs r;
    InitRegs(r);
    r.ax = 0x6601;
    r.bx = 0;
    intcall(0x21, r, &r);
    return (r.flags & FlagCarry) ? 0 : r.bx;
}

INIT_CODE void ToConsole(const char* text, uint16_t length)
{
    ConsoleWrite(TextView{text, uint8_t(length)});
}
} // namespace

INIT_CODE void ChoosePromptLetters()
{
    uint16_t page = ActiveCodePage();
    InLatin = page != 0 && page != 866 && page != 808;
}

INIT_CODE bool PromptInLatin() { return InLatin; }

INIT_CODE void PromptConsoleWrite(TextView s)
{
    if (InLatin) WriteInLatin(s.chars, s.length, ToConsole);
    else ConsoleWrite(s);
}
