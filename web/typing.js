// Typed characters as a PC keyboard makes them. The js-dos player passes a
// browser key on by its key code alone, with no Shift unless a Shift key
// went down first; soft keyboards, pasting and scripted typing send "^" or
// "(" with no Shift key-down at all, so DOS got 6 and 9. Here every key the
// page receives becomes the presses of a US PC keyboard (the layout DOS's
// Latin mode has): the character's key, inside Right Shift when the
// character needs Shift (Left Shift + C is the hot key: a typed capital C
// must not pop the calculator up), and the held Shift let go for a moment
// when the character needs none. The letters of a Russian layout become
// the keys at their places, as a PC keyboard sends them. The presses go to
// the emulator one after another, a few milliseconds apart, in the order
// they came.
"use strict";
(function (exports) {

// Key codes of the emulator's sendKeyEvent (GLFW's). The printable keys
// are the ASCII codes of their unshifted characters (letters upper case).
const Key = {
    Space: 32, Esc: 256, Enter: 257, Tab: 258, Backspace: 259, Insert: 260, Delete: 261,
    Right: 262, Left: 263, Down: 264, Up: 265, PageUp: 266, PageDown: 267, Home: 268, End: 269,
    F1: 290, F2: 291, F3: 292, F4: 293, F5: 294, F6: 295, F7: 296, F8: 297, F9: 298, F10: 299,
    F11: 300, F12: 301,
    LeftShift: 340, LeftCtrl: 341, LeftAlt: 342, RightShift: 344, RightCtrl: 345, RightAlt: 346,
    C: 67,
};

// The US keyboard's symbol keys, each character above the one Shift makes
// of it.
const Plain   = "`1234567890-=[]\\;',./";
const Shifted = "~!@#$%^&*()_+{}|:\"<>?";

// A Russian PC keyboard (ЙЦУКЕН) has its letters on the US keys: each
// letter above the US key's unshifted character at its place, capitals
// with Shift. DOS's Latin mode gets the key, as from a PC keyboard set to
// Russian; so does "№", on the 3 key (#). The Russian layout's other
// punctuation is ASCII and is typed as the character it is.
const Russian = "ёйцукенгшщзхъфывапролджэячсмитьбю";
const AtUsKey = "`qwertyuiop[]asdfghjkl;'zxcvbnm,.";

function RussianKey(ch) {
    if (ch === "№") return { code: "3".charCodeAt(0), shift: true };
    const lower = ch.toLowerCase();
    const i = Russian.indexOf(lower);
    if (i < 0) return null;
    return { code: CharKey(AtUsKey[i]).code, shift: ch !== lower };
}

// The key and Shift that type a character; null for one the keyboard has
// no key for.
function CharKey(ch) {
    if (ch === " ") return { code: Key.Space, shift: false };
    if (ch >= "a" && ch <= "z") return { code: ch.toUpperCase().charCodeAt(0), shift: false };
    if (ch >= "A" && ch <= "Z") return { code: ch.charCodeAt(0), shift: true };
    let i = Plain.indexOf(ch);
    if (i >= 0) return { code: Plain.charCodeAt(i), shift: false };
    i = Shifted.indexOf(ch);
    if (i >= 0) return { code: Plain.charCodeAt(i), shift: true };
    return RussianKey(ch);
}

// Ctrl+V (or Cmd+V) outside the text field: the browser's paste, by the
// key's place, so that it pastes with a Russian layout too (where its key
// says "м"). The paste event that follows brings the text.
function IsPasteKey(e) {
    return (e.ctrlKey || e.metaKey) && !e.altKey && (e.code === "KeyV" || e.key === "v" || e.key === "V");
}

// KeyboardEvent.key of the keys that type no character.
const NamedKeys = {
    Enter: Key.Enter, Escape: Key.Esc, Backspace: Key.Backspace, Tab: Key.Tab, Insert: Key.Insert,
    Delete: Key.Delete, ArrowRight: Key.Right, ArrowLeft: Key.Left, ArrowDown: Key.Down,
    ArrowUp: Key.Up, PageUp: Key.PageUp, PageDown: Key.PageDown, Home: Key.Home, End: Key.End,
};
for (let n = 1; n <= 12; ++n) NamedKeys["F" + n] = Key.F1 + n - 1;

// KeyboardEvent.code of the shift keys, held down and let go as the user does.
const ModifierKeys = {
    ShiftLeft: Key.LeftShift, ShiftRight: Key.RightShift, ControlLeft: Key.LeftCtrl,
    ControlRight: Key.RightCtrl, AltLeft: Key.LeftAlt, AltRight: Key.RightAlt,
};
const ShiftKeys = [Key.LeftShift, Key.RightShift];
const NonShiftKeys = [Key.LeftCtrl, Key.RightCtrl, Key.LeftAlt, Key.RightAlt];

// The presses go to the emulator in order, StepMs apart, as the emulator's
// own simulateKeyPress spaces a press and its release: each event carries
// the moment it was sent, and DOSBox-X plays them back in that rhythm.
const StepMs = 16;

class Typist {
    constructor(send) {
        this.send = send;     // (code, pressed) => void
        this.queue = [];
        this.timer = null;
        this.held = new Set();   // modifier keys the user holds, as the emulator has them
    }

    event(code, pressed) {
        this.queue.push([code, pressed]);
        if (this.timer === null) this.next();
    }

    next() {
        const e = this.queue.shift();
        if (!e) {
            this.timer = null;
            return;
        }
        this.send(e[0], e[1]);
        this.timer = setTimeout(() => this.next(), StepMs);
    }

    // Resolves once everything asked for so far has gone to the emulator.
    idle() {
        return new Promise((resolve) => {
            const check = () => (this.timer === null ? resolve() : setTimeout(check, StepMs));
            check();
        });
    }

    tap(code) {
        this.event(code, true);
        this.event(code, false);
    }

    hold(code, pressed) {
        if (this.held.has(code) === pressed) return;
        if (pressed) this.held.add(code);
        else this.held.delete(code);
        this.event(code, pressed);
    }

    // Lets go of every held key (the page lost the focus: their releases
    // will not come).
    releaseAll() {
        for (const code of [...this.held]) this.hold(code, false);
    }

    hotKey() {
        const shifts = ShiftKeys.filter((c) => this.held.has(c));
        shifts.forEach((c) => this.event(c, false));
        this.event(Key.LeftShift, true);
        this.tap(Key.C);
        this.event(Key.LeftShift, false);
        shifts.forEach((c) => this.event(c, true));
    }

    // One character; false when no key types it.
    typeChar(ch) {
        const k = CharKey(ch);
        if (!k) return false;
        const shifts = ShiftKeys.filter((c) => this.held.has(c));
        if (k.shift && shifts.length === 0) {
            this.event(Key.RightShift, true);
            this.tap(k.code);
            this.event(Key.RightShift, false);
        } else if (!k.shift && shifts.length > 0) {
            shifts.forEach((c) => this.event(c, false));
            this.tap(k.code);
            shifts.forEach((c) => this.event(c, true));
        } else {
            this.tap(k.code);
        }
        return true;
    }

    typeText(text) {
        for (const ch of text) this.typeChar(ch);
    }

    // Pasted text, typed as it is even while the user still holds the Ctrl
    // of Ctrl+V: the held Ctrl and Alt keys are let go around it.
    paste(text) {
        const held = NonShiftKeys.filter((c) => this.held.has(c));
        held.forEach((c) => this.event(c, false));
        this.typeText(text);
        held.forEach((c) => this.event(c, true));
    }
}

// A key from the browser: true when the page took it (the player must not
// see it then). In the text field the shift keys and Ctrl or Alt
// combinations stay the browser's (Ctrl+V pastes there); its characters
// are typed with Shift as they need it.
function TakeKeyDown(typist, e, field) {
    if (e.isComposing || e.keyCode === 229) return false;   // an input method's: see TextField
    if (e.metaKey) return false;             // the browser's and the system's shortcuts
    if (e.key === "CapsLock") return true;   // the browser's Caps Lock already shapes e.key
    const inField = e.target === field;
    if (e.code in ModifierKeys) {
        if (inField) return false;
        if (!e.repeat) typist.hold(ModifierKeys[e.code], true);
        return true;
    }
    if (inField && (e.ctrlKey || e.altKey)) return false;
    if (e.key in NamedKeys) {
        typist.tap(NamedKeys[e.key]);
        return true;
    }
    return e.key.length === 1 && typist.typeChar(e.key);
}

function TakeKeyUp(typist, e, field) {
    if (e.metaKey) return false;
    if (e.code in ModifierKeys) {
        if (e.target === field) return false;
        typist.hold(ModifierKeys[e.code], false);
        return true;
    }
    // Every other key was pressed and released on its key-down.
    return e.key === "CapsLock" || e.key in NamedKeys || CharKey(e.key) !== null;
}

// A text field for keyboards that deliver text rather than keys (a phone's,
// an input method, pasting): what arrives in it is typed, what leaves it is
// Backspace, and it empties again once the text is final. arrived(text)
// hears each piece of text that came at once.
function TextField(field, typist, arrived = () => {}) {
    let typed = "";
    const catchUp = () => {
        const text = field.value;
        let same = 0;
        while (same < typed.length && same < text.length && typed[same] === text[same]) ++same;
        for (let i = same; i < typed.length; ++i) typist.tap(Key.Backspace);
        typist.typeText(text.slice(same));
        if (text.length > same) arrived(text.slice(same));
        typed = text;
    };
    const clear = () => {
        field.value = "";
        typed = "";
    };
    field.addEventListener("input", (e) => {
        catchUp();
        if (!e.isComposing) clear();
    });
    field.addEventListener("compositionend", () => setTimeout(() => {
        catchUp();
        clear();
    }, 0));
}

exports.Key = Key;
exports.CharKey = CharKey;
exports.Typist = Typist;
exports.IsPasteKey = IsPasteKey;
exports.TakeKeyDown = TakeKeyDown;
exports.TakeKeyUp = TakeKeyUp;
exports.TextField = TextField;
})(typeof module === "object" ? module.exports : (window.typing = {}));
