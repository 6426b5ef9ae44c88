/*
 * Carries out the starts that load nothing: it writes the answer to the console and returns the
 * exit code for the prompt. RunStartAction picks the branch from the parsed command line; the
 * unload branch asks the resident copy through UnloadResidentCopy and turns its answer into text
 * and a code. Code and texts are marked INIT_CODE and INIT_DATA, apart from the small view
 * conversions they use.
 */
#include "shell/command_actions.h"
#include "console/console.h"
#include "platform/platform.h"
#include "resident/resident.h"

namespace {
// A plain array, since a TextView holds its length in one byte and this text is longer than 255.
INIT_DATA constexpr char HelpText[] =
    "Резидентный научный калькулятор: вызывается поверх любой программы DOS.\r\n"
    "Вызов: Left Shift + C; в меню C - калькулятор, D - выгрузка, Esc - выход.\r\n"
    "\r\n"
    "ORBISTRAND [/U] [/M1 | /M2 | /M3 | /M4] [/?]\r\n"
    "  без ключей  загрузить в память\r\n"
    "  /U   выгрузить загруженную копию из памяти\r\n"
    "  /M1  размещение с EMS, ядро в верхней памяти (UMB)\r\n"
    "  /M2  размещение с EMS, ядро в основной памяти\r\n"
    "  /M3  вся программа в верхней памяти (UMB)\r\n"
    "  /M4  только основная память\r\n"
    "       без /M пробуются все; чего нет на машине, пропускается\r\n"
    "  /?   эта справка\r\n"
    "Ключи пишутся с / или -, большими или малыми буквами.\r\n"
    "\r\n"
    "Коды выхода: 0 загружен, выгружен или показана справка;\r\n"
    "  1 копия уже загружена или установка не удалась; 2 неизвестный ключ;\r\n"
    "  3 /U: копия не загружена; 4 /U: выгрузка запрещена.\r\n";

INIT_DATA constexpr auto UnknownSwitch = MakeString("Неизвестный ключ: ");
INIT_DATA constexpr auto UnknownArgument = MakeString("Неизвестный параметр: ");
INIT_DATA constexpr auto HelpHint = MakeString("Справка: ORBISTRAND /?");
INIT_DATA constexpr auto Unloaded = MakeString("ORBISTRAND выгружен из памяти.");
INIT_DATA constexpr auto NotResident = MakeString("ORBISTRAND не загружен.");
INIT_DATA constexpr auto UnloadRefused = MakeString("ORBISTRAND не выгружается...");
INIT_DATA constexpr auto VectorTaken =
    MakeString("Программа, загруженная позже, перехватила его прерывание: выгрузите сначала её.");
static_assert(sizeof(VectorTaken.chars) <= 79, "one screen line");

INIT_CODE void WriteLine(TextView text)
{
    ConsoleWrite(text);
    ConsoleWriteLine();
}

// Text longer than one counted string, written in pieces.
INIT_CODE void WriteLong(const char* text, unsigned length)
{
    // Each piece is at most 255 bytes, the largest length that survives the cast to uint8_t: 600
    // bytes would go out as 255, 255 and 90.
    for (unsigned at = 0; at < length; at += 255) {
        unsigned n = length - at < 255 ? length - at : 255;
        ConsoleWrite(TextView{text + at, uint8_t(n)});
    }
}

INIT_CODE ExitCode Refuse(TextView unknown)
{
    // Reads the first character without a length check: the parser's unknown argument has at least
    // one. A lone / or - counts as a switch here.
    bool isSwitch = unknown.chars[0] == '/' || unknown.chars[0] == '-';
    ConsoleWrite(isSwitch ? TextView(UnknownSwitch) : TextView(UnknownArgument));
    WriteLine(unknown);
    WriteLine(HelpHint);
    return ExitUnknownArgument;
}

INIT_CODE ExitCode Unload()
{
    switch (UnloadResidentCopy()) {
    case RemoteUnload::Done:
        WriteLine(Unloaded);
        return ExitDone;
    case RemoteUnload::NotResident:
        WriteLine(NotResident);
        return ExitNotResident;
    case RemoteUnload::Refused:
        WriteLine(UnloadRefused);
        WriteLine(VectorTaken);
        return ExitUnloadRefused;
    // Leaves the switch to print the refusal without VectorTaken, because here a pop-up in
    // progress is the cause, not a later program. The exit code is the same as for Refused.
    case RemoteUnload::Busy:
        break;
    }
    WriteLine(UnloadRefused);
    return ExitUnloadRefused;
}
} // namespace

INIT_CODE ExitCode RunStartAction(const CommandLine& cl)
{
    switch (cl.Action) {
    case StartAction::Help:
        // The 1 taken off is the literal's closing zero byte, which must not reach the console.
        WriteLong(HelpText, sizeof HelpText - 1);
        return ExitDone;
    case StartAction::Unload: return Unload();
    case StartAction::Refuse: return Refuse(cl.Unknown);
    // Load has no action here, so a caller that passes it gets ExitNotInstalled.
    case StartAction::Load: break;
    }
    return ExitNotInstalled;
}
