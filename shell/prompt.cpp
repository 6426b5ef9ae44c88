/*
 * Asks a question on one screen line and waits until a key from a given set is pressed. AskYesNo
 * builds the key set and the prompt, then leaves drawing and waiting to AskKey, which reads
 * through KeyReaderHook. InitPrompt has to run first, since the hook starts out null and is called
 * without a test.
 */
#include "platform/platform.h"
#include "shell/prompt.h"
#include "console/mouse.h"
#include "shell/upcase.h"

KeyReader KeyReaderHook;

INIT_CODE void InitPrompt() { KeyReaderHook = ReadKeyCode; }

void AskKey(TextView prompt, uint8_t row, uint8_t column, TextAttr attr, const KeySet& accepted, uint8_t& key)
{
    uint16_t pos, shape;
    SaveCursor(pos, shape);
    bool mouseWasVisible = MouseVisible;
    HideMouse();

    ShortString<255> line;
    line.Assign(prompt);
    line.Append(' ');
    PutText(line, row, column, attr);
    SetMouseVisible(mouseWasVisible);

    SetCursorNormal();
    MoveCursorAbs(uint8_t(column + prompt.length), row);
    do {
        uint16_t k = KeyReaderHook();
        uint8_t ch = uint8_t(k);
        // F1 arrives as 3B00h: its character is 0, so key becomes 3Bh OR 80h = BBh. A plain 'y'
        // (79h) becomes 59h.
        key = ch == 0 ? uint8_t(k >> 8 | 0x80) : UpCaseChar(ch);
    } while (!accepted.Has(key));

    RestoreCursor(pos, shape);
    SetMouseVisible(mouseWasVisible);
}

bool AskYesNo(TextView question, uint8_t row, uint8_t column, TextAttr attr, char defaultAnswer)
{
    bool mouseWasVisible = MouseVisible;
    uint8_t d = UpCaseChar(uint8_t(defaultAnswer));
    uint8_t answer;
    KeySet keys{};
    keys.Add('N');
    keys.Add('Y');
    if (d == 'Y' || d == 'N') {
        // question, " [", the default letter, "] " (cut to 255 characters)
        ShortString<255> prompt;
        prompt.Assign(question);
        const char decoration[] = {' ', '[', char(d), ']', ' '};
        for (char c : decoration) prompt.Append(c);
        keys.Add(0x0D);
        AskKey(prompt, row, column, attr, keys, answer);
        // Enter is in the set only when there is a default, and stands for it.
        if (answer == 0x0D) answer = d;
    } else {
        AskKey(question, row, column, attr, keys, answer);
    }
    SetMouseVisible(mouseWasVisible);
    return answer == 'Y';
}
