#include "shell/command_actions.h"
#include "console/console.h"
#include "platform/platform.h"
#include "resident/resident.h"
#include "shell/hot_key.h"
#include "shell/version.h"

namespace {
INIT_DATA constexpr auto HelpVersion = MakeString("Версия " ORBISTRAND_VERSION ", лицензия MIT.\r\n"
                                                  "Научный калькулятор поверх любой программы DOS; формула - до 42 символов.\r\n");
INIT_DATA constexpr auto HelpKeyHead = MakeString("Вызов: ");
INIT_DATA constexpr auto HelpKeyTail = MakeString("; в меню C - калькулятор, D - выгрузка, Esc - выход.\r\n");
INIT_DATA constexpr char HelpText[] =
    "\r\n"
    "ORBISTRAND [/U] [/M1 | /M2 | /M3 | /M4] [/K:клавиша] [/F1 | /F0] [/?]\r\n"
    "  без ключей  загрузить в память\r\n"
    "  /U   выгрузить загруженную копию из памяти\r\n"
    "  /M1  размещение с EMS, ядро в верхней памяти (UMB)\r\n"
    "  /M2  размещение с EMS, ядро в основной памяти\r\n"
    "  /M3  вся программа в верхней памяти (UMB)\r\n"
    "  /M4  только основная память\r\n"
    "       без /M пробуются все; чего нет на машине, пропускается\r\n"
    "  /K:  другая клавиша вызова: разные шифты и буква или цифра через +,\r\n"
    "       шифты LSHIFT, RSHIFT, CTRL, ALT; например /K:RSHIFT+C, /K:CTRL+ALT+Z\r\n"
    "  /F1  свои буквы в окнах всегда, /F0 никогда; без /F - не в CP 866\r\n"
    "  /?   эта справка. Ключи пишутся с / или -, большими или малыми буквами.\r\n"
    "\r\n"
    "Коды выхода: 0 загружен, выгружен или показана справка;\r\n"
    "  1 копия уже загружена или установка не удалась; 2 неверный ключ;\r\n"
    "  3 /U: копия не загружена; 4 /U: выгрузка запрещена.\r\n";

INIT_DATA constexpr auto UnknownSwitch = MakeString("Неизвестный ключ: ");
INIT_DATA constexpr auto UnknownArgument = MakeString("Неизвестный параметр: ");
// A /K: key that cannot be bound: the switch as written, then what is wrong.
INIT_DATA constexpr auto WrongSwitch = MakeString("Неверный ключ: ");
INIT_DATA constexpr auto ShiftNeeded = MakeString("Нужен шифт: LSHIFT, RSHIFT, CTRL или ALT, например /K:RSHIFT+C");
INIT_DATA constexpr auto UnknownShift = MakeString("Неизвестный шифт: ");
INIT_DATA constexpr auto ShiftNames = MakeString(" (шифты: LSHIFT, RSHIFT, CTRL, ALT)");
INIT_DATA constexpr auto ShiftTwice = MakeString("Шифт назван дважды: ");
INIT_DATA constexpr auto KeyNeeded = MakeString("В конце нужна одна буква или цифра (A-Z, 0-9).");
INIT_DATA constexpr auto HelpHint = MakeString("Справка: ORBISTRAND /?");
INIT_DATA constexpr auto Unloaded = MakeString("ORBISTRAND выгружен из памяти.");
INIT_DATA constexpr auto NotResident = MakeString("ORBISTRAND не загружен.");
INIT_DATA constexpr auto UnloadRefused = MakeString("ORBISTRAND не выгружается...");
INIT_DATA constexpr auto VectorTaken =
    MakeString("Программа, загруженная позже, перехватила его прерывание: выгрузите сначала её.");
static_assert(sizeof(VectorTaken.chars) <= 79, "one screen line");

INIT_CODE void WriteLine(TextView text)
{
    StdOutWrite(text);
    StdOutWriteLine();
}

// The help names the key that the same command line would bind.
INIT_CODE ExitCode Help(HotKey key)
{
    StdOutWrite(HelpVersion);
    StdOutWrite(HelpKeyHead);
    StdOutWrite(HotKeyName(key));
    StdOutWrite(HelpKeyTail);
    StdOutWrite(HelpText, sizeof HelpText - 1);
    return ExitDone;
}

// The line under a wrong /K: switch that says what is wrong with its key.
INIT_CODE void SayKeyFault(HotKeyFault fault, TextView word)
{
    switch (fault) {
    case HotKeyFault::NoShift: WriteLine(ShiftNeeded); break;
    case HotKeyFault::UnknownShift:
        StdOutWrite(UnknownShift);
        StdOutWrite(word);
        WriteLine(ShiftNames);
        break;
    case HotKeyFault::ShiftTwice:
        StdOutWrite(ShiftTwice);
        WriteLine(word);
        break;
    case HotKeyFault::NoKey: WriteLine(KeyNeeded); break;
    case HotKeyFault::None: break;
    }
}

INIT_CODE ExitCode Refuse(const CommandLine& cl)
{
    bool isSwitch = cl.Unknown.chars[0] == '/' || cl.Unknown.chars[0] == '-';
    if (cl.KeyFault != HotKeyFault::None) StdOutWrite(WrongSwitch);
    else StdOutWrite(isSwitch ? TextView(UnknownSwitch) : TextView(UnknownArgument));
    WriteLine(cl.Unknown);
    SayKeyFault(cl.KeyFault, cl.KeyWord);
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
    case StartAction::Help: return Help(cl.Key);
    case StartAction::Unload: return Unload();
    case StartAction::Refuse: return Refuse(cl);
    case StartAction::Load: break;
    }
    return ExitNotInstalled;
}
