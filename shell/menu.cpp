#include "shell/menu.h"
#include "console/glyphs.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "shell/calc_settings.h"
#include "calcwin/calcwin.h"
#include "calcwin/screen_number.h"
#include "resident/resident.h"
#include "resident/typed_keys.h"
#include "shell/prompt.h"
#include "shell/startup.h"
#include "shell/upcase.h"

TextAttr MenuNormalAttr, MenuHighlightAttr, MenuTitleAttr;
TextAttr StatusAttrs[4];

// The value F2 in the calculator hands over, typed after the menu closes
// (kept off the pop-up's stack, which the formulas need).
NumberText ValueToType;

uint8_t MenuScreenSave[61 * 4 * 2];
uint8_t CalcScreenSave[53 * 16 * 2];
FarPtr MenuSaveRef, CalcSaveRef;

namespace {
// 01h switches between the first two attributes of StatusAttrs and is not
// shown; 07h shows as a bullet.
constexpr auto StatusLine = MakeString(
    "[\x01" "ESC\x01" "] Выход \x07 "
    "\x01" "C\x01" "alculator (Вызов) \x07 "
    "\x01" "D\x01" "isable (Выгрузка)");
static_assert(sizeof(StatusLine.chars) == 59, "53 characters shown, six attribute switches");

constexpr auto UnloadQuestion = MakeString("Выгрузить ORBISTRAND из памяти (Y/N) ?");
constexpr auto UnloadFailedText = MakeString("ORBISTRAND не выгружается...");
constexpr auto PressAnyKeySuffix = MakeString(". Press any key...");

constexpr uint8_t MenuLeft = 10, MenuTop = 1, MenuRight = 70, MenuBottom = 4;
static_assert(sizeof MenuScreenSave == (MenuRight - MenuLeft + 1) * (MenuBottom - MenuTop + 1) * 2,
              "the menu's save buffer holds exactly its rectangle");
constexpr uint8_t MessageRow = 2, StatusRow = 3, TextColumn = 12;

void Cut(ShortString<255>& s, uint8_t n)
{
    if (s.length > n) s.length = n;
}
} // namespace

void Beep() { Beep(400, 400); }

// The menu's own wait polls the BIOS without giving DOS idle time. The
// calculator's key wait does call the idle interrupt (console/keyboard.cpp),
// which is safe even in a pop-up started from DOS's idle call: our idle
// handler has left its service by then, and DOS is in the same state as when
// it calls the interrupt itself.
uint16_t WaitKeyCode()
{
    while (!KeyWaiting()) {
    }
    return ReadKeyCode();
}

void ChooseMenuColours()
{
    bool monochrome = IsMonochrome();
    MenuNormalAttr = monochrome ? 0x07 : 0x7C;
    MenuHighlightAttr = monochrome ? 0x0F : 0x70;
    MenuTitleAttr = monochrome ? 0x70 : 0x4E;
    StatusAttrs[0] = MenuNormalAttr;
    StatusAttrs[1] = MenuHighlightAttr;
}

void DrawMenu()
{
    // one blank, the program's title, one blank
    ShortString<255> title;
    title.Assign(LiteralText(" "));
    for (uint8_t i = 0; i < ProgramTitle.length; ++i) title.Append(ProgramTitle.chars[i]);
    title.Append(' ');
    DrawFramedBox(MenuLeft, MenuTop, MenuRight, MenuBottom, MenuNormalAttr, MenuTitleAttr, title);
    PutTextMarked(StatusLine, StatusRow, TextColumn, StatusAttrs);
}

void ClearMessageLine()
{
    static constexpr auto Blanks = MakeString("                                                  ");
    static_assert(sizeof(Blanks.chars) == 50, "columns 11 to 60");
    PutText(Blanks, MessageRow, 11, MenuNormalAttr);
}

void ShowMessage(TextView text)
{
    ShortString<255> line;
    line.Assign(text);
    Cut(line, 60);
    SetCursorHidden();
    ClearMessageLine();
    PutText(line, MessageRow, TextColumn, MenuHighlightAttr);
}

void ShowMessageAndWait(TextView text)
{
    ShortString<255> line;
    line.Assign(text);
    Cut(line, 60);
    for (uint8_t i = 0; i < PressAnyKeySuffix.length; ++i) line.Append(PressAnyKeySuffix.chars[i]);
    ShowMessage(line);
    WaitKeyCode();
}

bool OpenCalculator()
{
    uint16_t pos, shape;
    SaveCursor(pos, shape);
    SaveScreenRect(14, 5, 66, 20, false, CalcSaveRef);

    WriteMenuCalcSettings();
    bool typeValue = RunCalculator(11, 1, ValueToType);

    RestoreCursor(pos, shape);
    RestoreScreenRect(14, 5, 66, 20, false, CalcSaveRef);
    return typeValue;
}

// The registered pop-up procedure; the interrupted program's registers are
// neither read nor changed.
STACK_ARGS void PopUpMenu(FarPtr)
{
    HoldInsertState();
    RefreshVideoState();
    if (!IsTextMode || ScreenColumns != 80) {
        Beep();
        return;
    }
    // Off the screen before anything is read from it or drawn on it.
    HideProgramPointer();
    // Our Russian letters where the screen's font has other glyphs there.
    LoadPopupGlyphs();
    // Before anything is drawn: the number at the program's cursor, for F4
    // in the formula editor.
    CaptureScreenNumber();
    ChooseMenuColours();
    uint16_t pos, shape;
    SaveCursor(pos, shape);
    SaveScreenRect(MenuLeft, MenuTop, MenuRight, MenuBottom, false, MenuSaveRef);

    // The loop looks at the key as typed: a capital D closes the menu after
    // the unload question whatever the answer.
    uint16_t key = 0;
    bool typeValue = false;
    while (uint8_t(key) != uint8_t(key::Esc) && uint8_t(key) != 'D') {
        SetCursorHidden();
        CurrentAttr = MenuNormalAttr;
        SetWindow(MenuLeft, MenuTop, MenuRight, MenuBottom);
        ClearWindow();
        DrawMenu();
        ClearMessageLine();
        key = WaitKeyCode();
        uint8_t upper = UpCaseChar(uint8_t(key));
        if (upper == 'C') {
            // F2 there: the menu closes too, and the value is typed.
            typeValue = OpenCalculator();
            if (typeValue) key = uint8_t(key::Esc);
        } else if (upper == 'D') {
            if (AskYesNo(UnloadQuestion, MessageRow, TextColumn, MenuHighlightAttr, 'N')) {
                if (UnloadResident())
                    key = uint16_t((key & 0xFF00) | uint8_t(key::Esc));
                else
                    ShowMessageAndWait(UnloadFailedText);
            }
        }
    }

    RestoreCursor(pos, shape);
    RestoreScreenRect(MenuLeft, MenuTop, MenuRight, MenuBottom, false, MenuSaveRef);
    RestorePopupGlyphs();
    // After an unload too: the program goes on with its pointer, and the
    // driver, no longer behind our wrapper, is called directly.
    ShowProgramPointer();
    // Typed when the pop-up ends, behind the keys typed ahead of the hot key.
    if (typeValue) PrepareTypedKeysFrom(OwnFar(ValueToType.chars), ValueToType.length);
}
