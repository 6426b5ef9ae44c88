#!/usr/bin/env node
// The web page in headless Chromium on a desktop (browser.js), typed at as
// its users type:
//  - the DOS screen at its own 720 x 400, the keys beside it;
//  - scripted typing (each character's key with no Shift key-down, as
//    soft keyboards and scripts send them): every printable ASCII character
//    at the DOS prompt, read back from the screen, and no capital C pops
//    the calculator up;
//  - a keyboard with a Russian layout: the letters of both cases and "№"
//    arrive as the US keys at their places (ы is s);
//  - Ctrl+V on the DOS screen types the clipboard at the prompt, whole,
//    and a line longer than a formula is pointed out beside the field;
//  - a desktop keyboard: Left Shift held, C: the menu; Esc closes it;
//  - a phone's ways on a desktop: the hot-key button, text into the page's
//    field as a phone's keyboard delivers it (input events, no key events),
//    the on-screen keys: a = 2^10 is 1024, b = sqrt(a) is 32, F2 types 32 at
//    the prompt; each on-screen key sends its own key.
//
//   node web/page.test.js WEB_FOLDER GLYPH_FILE
//
// GLYPH_FILE is the glyph table calibrated on DOSBox-X's font
// (dosbox-x-glyphs.txt).
"use strict";
const { WithPage } = require("./browser.js");

const [webFolder, glyphFile] = process.argv.slice(2);

function Fail(message) {
    console.error("FAIL web page: " + message);
    process.exit(1);
}

// The Russian PC keyboard's letters, each over the US key at its place
// (KeyboardEvent.code and the Windows key code Chromium gets for it).
const Russian = "ёйцукенгшщзхъфывапролджэячсмитьбю";
const AtUsKey = "`qwertyuiop[]asdfghjkl;'zxcvbnm,.";
const UsShifted = "~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>";
const Places = { "`": ["Backquote", 192], "[": ["BracketLeft", 219], "]": ["BracketRight", 221],
                 ";": ["Semicolon", 186], "'": ["Quote", 222], ",": ["Comma", 188], ".": ["Period", 190],
                 "3": ["Digit3", 51], "(": ["Digit9", 57], ")": ["Digit0", 48], "9": ["Digit9", 57] };

function Place(ch) {
    const i = Russian.indexOf(ch.toLowerCase());
    const us = ch === "№" ? "3" : i >= 0 ? AtUsKey[i] : ch;
    if (/[a-z]/.test(us)) return ["Key" + us.toUpperCase(), us.toUpperCase().charCodeAt(0)];
    return Places[us];
}

// A key of a keyboard set to Russian, as the system hands it to Chromium:
// the Russian character, at the US key's place.
async function RussianKey(cdp, ch) {
    const [code, keyCode] = Place(ch);
    await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key: ch, code, text: ch, unmodifiedText: ch,
                                               windowsVirtualKeyCode: keyCode });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: ch, code, windowsVirtualKeyCode: keyCode });
}

async function Main() {
    await WithPage(webFolder, glyphFile, { viewport: { width: 1280, height: 800 } }, Fail, async (session) => {
        const { page, idle, awaitText, awaitGone } = session;
        const button = async (name) => {
            await page.click(`#keys button[data-key="${name}"]`);
            await idle();
        };

        // A desktop keeps the DOS screen at 720 x 400, the keys to its right.
        const layout = await page.evaluate(() => {
            const box = (q) => document.querySelector(q).getBoundingClientRect().toJSON();
            return { canvas: box("#dos canvas"), dos: box("#dos"), keys: box("#keys") };
        });
        if (Math.round(layout.canvas.width) !== 720 || Math.round(layout.canvas.height) !== 400 ||
            Math.round(layout.dos.height) !== 400)
            throw new Error("the DOS screen on a desktop is not 720 x 400: " + JSON.stringify(layout));
        if (layout.keys.left < layout.canvas.right)
            throw new Error("the keys are not right of the DOS screen: " + JSON.stringify(layout));

        // A keyboard set to Russian: the letters (Caps Lock's capitals come
        // with no Shift key-down) and "№" type the US keys at their places.
        const cdp = await page.context().newCDPSession(page);
        for (const [typed, shown] of [[Russian, AtUsKey], [Russian.toUpperCase() + "№", UsShifted + "#"],
                                      ["ыйке(9)", "sqrt(9)"]]) {
            for (const ch of typed) await RussianKey(cdp, ch);
            await idle();
            await awaitText("C:\\>" + shown, `${typed} typed with a Russian layout`);
            await page.keyboard.press("Escape");
            await idle();
        }

        // Ctrl+V on the DOS screen: the clipboard typed at the prompt whole
        // (no v, no Ctrl letters), and a word beside the field on the
        // formula's 42 characters.
        const long = "1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+17+18+19+20";
        await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
        await page.evaluate((text) => navigator.clipboard.writeText(text), long);
        if (!(await page.isHidden("#notice"))) throw new Error("a notice before any paste");
        await page.click("#dos canvas");
        await page.keyboard.press("Control+V");
        // The page may read the clipboard first: the notice comes within a moment.
        await page.waitForSelector("#notice", { state: "visible", timeout: 10000 }).catch(() => {});
        const notice = await page.textContent("#notice");
        if ((await page.isHidden("#notice")) || !notice.includes("42") || !notice.includes(String(long.length)))
            throw new Error(`after a paste of ${long.length} characters the notice is ${JSON.stringify(notice)}`);
        // The notice shows as the paste arrives and hides after 20 s; the
        // typed line takes its time to reach the DOS prompt on a loaded machine.
        await idle();
        await awaitText("C:\\>" + long + " ", "Ctrl+V on the DOS screen");
        await page.keyboard.press("Escape");
        await idle();

        // Scripted typing, in two halves that each fit the prompt's row;
        // Esc empties the command line.
        let ascii = "";
        for (let c = 0x20; c < 0x7F; ++c) ascii += String.fromCharCode(c);
        for (const half of [ascii.slice(0, 47), ascii.slice(47)]) {
            await page.keyboard.type(half);
            await idle();
            await awaitText("C:\\>" + half, "printable ASCII typed at the prompt");
            if (session.screen.some((row) => row.includes("Calculator"))) throw new Error("a typed capital C opened the menu");
            await page.keyboard.press("Escape");
            await idle();
        }

        // A desktop keyboard's hot key: Left Shift held, C pressed.
        await page.keyboard.down("Shift");
        await page.keyboard.press("KeyC");
        await page.keyboard.up("Shift");
        await awaitText("Calculator", "the menu after Left Shift + C");
        await page.keyboard.press("Escape");
        await idle();
        await awaitGone("Calculator", "the menu after Esc");

        // A phone: the button, the text field, the on-screen keys.
        await page.click("#hotkey");
        await awaitText("Calculator", "the menu after the hot-key button");
        await page.focus("#typing");
        await page.keyboard.insertText("c");
        await awaitText("= ", "the calculator");
        await button("Enter");   // edit variable a
        await page.keyboard.insertText("2^10");
        await idle();
        await awaitText("a = 2^10", "2^10 from the phone's keyboard");
        if (session.screen.some((row) => row.includes("1024"))) throw new Error("1024 on the screen before the formula ran");
        await button("Enter");
        await awaitText("a = 1024", "the value of 2^10");
        await button("Down");
        await button("Enter");   // edit variable b
        await page.keyboard.insertText("sqrt(a)");
        await idle();
        await awaitText("b = sqrt(a)", "sqrt(a) from the phone's keyboard");
        await button("Enter");
        await awaitText("b = 32", "the value of sqrt(a)");
        await button("F2");      // both close, 32 typed at the prompt
        await awaitText("C:\\>32", "F2: the value typed at the prompt");

        // Each on-screen key sends its key's press and release (GLFW codes).
        const codes = { Esc: 256, Left: 263, Up: 265, Down: 264, Right: 262, Enter: 257, F2: 291, F4: 293, F9: 298, F10: 299 };
        await page.evaluate(() => {
            const ci = window.orbistrand.ci;
            window.sent = [];
            window.realSend = ci.sendKeyEvent;
            ci.sendKeyEvent = (code, pressed) => window.sent.push([code, pressed]);
        });
        for (const [name, code] of Object.entries(codes)) {
            await button(name);
            const sent = await page.evaluate(() => window.sent.splice(0));
            if (JSON.stringify(sent) !== JSON.stringify([[code, true], [code, false]]))
                throw new Error(`the ${name} button sent ${JSON.stringify(sent)}, not key ${code} down and up`);
        }
        await page.evaluate(() => { window.orbistrand.ci.sendKeyEvent = window.realSend; });
    });
    console.log("PASS web page: the desktop's 720 x 400 screen, printable ASCII typed without Shift key-downs, " +
                "a Russian layout's letters as the US keys at their places, Ctrl+V on the DOS screen with the " +
                "42-character notice, the hot key from a keyboard and from its button, 2^10 = 1024 and " +
                "sqrt(a) = 32 from a phone's keyboard and the on-screen keys");
    process.exit(0);
}

Main().catch((e) => Fail(String(e && e.stack ? e.stack : e)));
