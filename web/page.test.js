#!/usr/bin/env node
// The web page in headless Chromium (Debian's, or the one named by
// ORBIS_CHROMIUM; playwright-core drives it, nothing is downloaded), typed
// at as its users type:
//  - scripted typing (each character's key with no Shift key-down, as
//    soft keyboards and scripts send them): every printable ASCII character
//    at the DOS prompt, read back from the screen, and no capital C pops
//    the calculator up;
//  - a desktop keyboard: Left Shift held, C: the menu; Esc closes it;
//  - a phone: the hot-key button, text into the page's field as a phone's
//    keyboard delivers it (input events, no key events), the on-screen
//    keys: a = 2^10 is 1024, b = sqrt(a) is 32, F2 types 32 at the prompt;
//    each on-screen key sends its own key.
// Any error in the browser's console fails the test.
//
//   node web/page.test.js WEB_FOLDER GLYPH_FILE
//
// GLYPH_FILE is the glyph table calibrated on DOSBox-X's font
// (dosbox-x-glyphs.txt): the screen is read as the scenario driver reads it.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { chromium } = require("playwright-core");
const { Serve } = require("./serve.js");

const [webFolder, glyphFile] = process.argv.slice(2);
const BoundMs = 240000;

function Fail(message) {
    console.error("FAIL web page: " + message);
    process.exit(1);
}

function FindChromium() {
    if (process.env.ORBIS_CHROMIUM) return process.env.ORBIS_CHROMIUM;
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
        try {
            return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
        } catch (e) { /* next */ }
    }
    Fail("no chromium on PATH (scripts/setup installs Debian's; ORBIS_CHROMIUM names another)");
}

// The glyph table: 16 colours, then 256 glyphs of 16 rows (a byte a row).
function LoadGlyphs(file) {
    const lines = fs.readFileSync(file, "latin1").split("\n");
    const palette = lines.slice(1, 17).map((l) => parseInt(l, 16));
    const glyphs = new Map();
    for (let code = 255; code >= 0; --code) glyphs.set(lines[17 + code], code);   // lowest code wins
    return { palette, glyphs };
}

// The screen as text: each 9 x 16 cell (its ninth column dropped, as the
// driver does) becomes the character whose glyph it shows in its colours.
function ReadScreen(shot, table) {
    const { width, data } = shot;
    const cellWidth = width / 80;
    const rows = [];
    for (let row = 0; row < 25; ++row) {
        let text = "";
        for (let col = 0; col < 80; ++col) {
            const px = [];
            for (let y = 0; y < 16; ++y)
                for (let x = 0; x < 8; ++x) {
                    const i = ((row * 16 + y) * width + col * cellWidth + x) * 4;
                    px.push((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
                }
            const colours = [...new Set(px)];
            let ch = "?";
            if (colours.length === 1) ch = " ";
            else if (colours.length === 2) {
                for (const on of colours) {
                    let hex = "";
                    for (let y = 0; y < 16; ++y) {
                        let bits = 0;
                        for (let x = 0; x < 8; ++x) bits = (bits << 1) | (px[y * 8 + x] === on ? 1 : 0);
                        hex += bits.toString(16).toUpperCase().padStart(2, "0");
                    }
                    const code = table.glyphs.get(hex);
                    if (code !== undefined) {
                        ch = code >= 0x20 && code < 0x7F ? String.fromCharCode(code) : "#";
                        break;
                    }
                }
            }
            text += ch;
        }
        rows.push(text);
    }
    return rows;
}

async function Main() {
    if (!webFolder || !glyphFile) Fail("usage: node web/page.test.js WEB_FOLDER GLYPH_FILE");
    if (!fs.existsSync(path.join(webFolder, "index.html"))) Fail(`no page in ${webFolder} (make web builds it)`);
    const table = LoadGlyphs(glyphFile);
    const executablePath = FindChromium();
    const port = await new Promise((resolve) => Serve(path.resolve(webFolder), 0, resolve));
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "orbis-chromium-"));
    // Chromium refuses to run as root with its sandbox; users are not root.
    const root = process.getuid?.() === 0;
    const browser = await chromium.launchPersistentContext(profile, {
        executablePath,
        headless: true,
        chromiumSandbox: !root,
        args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync"],
    });
    const errors = [];
    const page = browser.pages()[0] || (await browser.newPage());
    page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("requestfailed", (r) => errors.push("request failed: " + r.url()));
    page.on("response", (r) => { if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`); });
    const deadline = Date.now() + BoundMs;
    let screen = [];
    const read = async () => {
        const shot = await page.evaluate(async () => {
            const ci = window.orbistrand && window.orbistrand.ci;
            if (!ci) return null;
            const image = await ci.screenshot();
            return { width: image.width, height: image.height, data: Array.from(image.data) };
        }).catch(() => null);
        if (shot && shot.width === 720 && shot.height === 400) screen = ReadScreen(shot, table);
        return screen;
    };
    const awaitGone = async (text, what) => {
        while (Date.now() < deadline) {
            if (!(await read()).some((row) => row.includes(text))) return;
            await new Promise((r) => setTimeout(r, 250));
        }
        throw new Error(`${what}: "${text}" still on the screen\nscreen:\n` + screen.join("\n"));
    };
    const awaitText = async (text, what) => {
        while (Date.now() < deadline) {
            if (errors.length) break;
            if ((await read()).some((row) => row.includes(text))) return;
            await new Promise((r) => setTimeout(r, 250));
        }
        throw new Error(`${what}: "${text}" not on the screen` + (errors.length ? "\n" + errors.join("\n") : "") +
                        "\nscreen:\n" + screen.join("\n"));
    };
    const idle = () => page.evaluate(() => window.orbistrand.typist.idle());
    const button = async (name) => {
        await page.click(`#keys button[data-key="${name}"]`);
        await idle();
    };
    try {
        await page.goto(`http://127.0.0.1:${port}/`);
        await awaitText("LeftShift-C", "ORBISTRAND loaded at the prompt");

        // Scripted typing, in two halves that each fit the prompt's row;
        // Esc empties the command line.
        let ascii = "";
        for (let c = 0x20; c < 0x7F; ++c) ascii += String.fromCharCode(c);
        for (const half of [ascii.slice(0, 47), ascii.slice(47)]) {
            await page.keyboard.type(half);
            await idle();
            await awaitText("C:\\>" + half, "printable ASCII typed at the prompt");
            if (screen.some((row) => row.includes("Calculator"))) throw new Error("a typed capital C opened the menu");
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
        if (screen.some((row) => row.includes("1024"))) throw new Error("1024 on the screen before the formula ran");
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

        if (errors.length) throw new Error("errors in the browser's console:\n" + errors.join("\n"));
        console.log("PASS web page: printable ASCII typed without Shift key-downs, the hot key from a keyboard and " +
                    "from its button, 2^10 = 1024 and sqrt(a) = 32 from a phone's keyboard and the on-screen keys");
    } catch (e) {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
        Fail(e.message);
    }
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
    process.exit(0);
}

Main().catch((e) => Fail(String(e && e.stack ? e.stack : e)));
