// DOS standard output: function 40h on handle 1, which DOS points at the
// console, a file or a pipe as the command line asked. Function 40h (DOS
// 2.0 and later) writes control characters as they stand and stops at no
// '$', unlike 09h. Under a code page other than 866 the text goes out in
// Latin letters (console/prompt_letters.cpp).
#include "console/console.h"
#include "platform/platform.h"

namespace {
constexpr uint16_t StandardOutput = 1;
INIT_DATA constexpr char LineEnd[2] = {'\r', '\n'};

INIT_CODE void WriteHandle(const char* text, uint16_t length)
{
    if (length == 0) return;   // CX = 0 would truncate a file at its position
    Regs r;
    InitRegs(r);
    r.ah = 0x40;
    r.bx = StandardOutput;
    r.cx = length;
    r.dx = NearOffset(text);
    intcall(0x21, r, &r);   // a full disk or a closed pipe: nothing to tell the user through
}
} // namespace

INIT_CODE void StdOutWrite(const char* text, uint16_t length)
{
    if (PromptInLatin()) WriteInLatin(text, length, WriteHandle);
    else WriteHandle(text, length);
}

INIT_CODE void StdOutWrite(TextView s) { StdOutWrite(s.chars, s.length); }

INIT_CODE void StdOutWriteLine() { WriteHandle(LineEnd, sizeof LineEnd); }
