#!/usr/bin/env node
// The web page in headless Chromium (Debian's, or the one named by
// ORBIS_CHROMIUM; playwright-core drives it, nothing is downloaded): the page
// loads ORBISTRAND at the DOS prompt, the hot key opens the menu, C the
// calculator, Enter and 2+3*4 Enter set variable a, and the screen shows 14.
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
const BoundMs = 90000;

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
    const awaitText = async (text, what) => {
        while (Date.now() < deadline) {
            if (errors.length) break;
            if ((await read()).some((row) => row.includes(text))) return;
            await new Promise((r) => setTimeout(r, 250));
        }
        throw new Error(`${what}: "${text}" not on the screen` + (errors.length ? "\n" + errors.join("\n") : "") +
                        "\nscreen:\n" + screen.join("\n"));
    };
    const key = (code) => page.evaluate(async (c) => {
        const ci = window.orbistrand.ci;
        ci.sendKeyEvent(c, true);
        await new Promise((r) => setTimeout(r, 40));
        ci.sendKeyEvent(c, false);
        await new Promise((r) => setTimeout(r, 40));
    }, code);
    try {
        await page.goto(`http://127.0.0.1:${port}/`);
        await awaitText("LeftShift-C", "ORBISTRAND loaded at the prompt");
        await page.click("#hotkey");   // the page's button sends the hot key
        await awaitText("Calculator", "the menu after the hot key");
        await key(67);                 // C
        await awaitText("= ", "the calculator");
        await key(257);                // Enter: edit variable a
        await new Promise((r) => setTimeout(r, 500));
        // 2+3*4: Left Shift with = gives +, with 8 gives *.
        const typed = [[50], [340, 61], [51], [340, 56], [52]];
        for (const chord of typed) {
            if (chord.length === 2) await page.evaluate(() => window.orbistrand.ci.sendKeyEvent(340, true));
            await key(chord[chord.length - 1]);
            if (chord.length === 2) await page.evaluate(() => window.orbistrand.ci.sendKeyEvent(340, false));
        }
        await awaitText("2+3*4", "the formula typed");
        if (screen.some((row) => row.includes("14"))) throw new Error("14 on the screen before the formula ran");
        await key(257);
        await awaitText("14", "the value of 2+3*4");
        if (errors.length) throw new Error("errors in the browser's console:\n" + errors.join("\n"));
        console.log("PASS web page: ORBISTRAND computed 2+3*4 = 14 in Chromium");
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
