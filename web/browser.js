// The page in headless Chromium for the web tests (Debian's, or the one
// named by ORBIS_CHROMIUM; playwright-core drives it, nothing is
// downloaded): served from the web folder on a free port, with the DOS
// screen read back as text through the glyphs calibrated on DOSBox-X's
// font, as the scenario driver reads it. Any error in the browser's console
// fails the test.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { chromium } = require("playwright-core");
const { Serve } = require("./serve.js");

const BoundMs = 240000;

function FindChromium(fail) {
    if (process.env.ORBIS_CHROMIUM) return process.env.ORBIS_CHROMIUM;
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
        try {
            return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
        } catch (e) { /* next */ }
    }
    fail("no chromium on PATH (scripts/setup installs Debian's; ORBIS_CHROMIUM names another)");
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

// Runs body(session) on the page in a browser context with the given
// options (a viewport, touch); fail(message) ends the test. The session
// reads the screen, waits for text on it, waits for the typist to be done.
async function WithPage(webFolder, glyphFile, contextOptions, fail, body) {
    if (!webFolder || !glyphFile) fail("usage: node TEST WEB_FOLDER GLYPH_FILE");
    if (!fs.existsSync(path.join(webFolder, "index.html"))) fail(`no page in ${webFolder} (make web builds it)`);
    const table = LoadGlyphs(glyphFile);
    const executablePath = FindChromium(fail);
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
        ...contextOptions,
    });
    const errors = [];
    const page = browser.pages()[0] || (await browser.newPage());
    page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("requestfailed", (r) => errors.push("request failed: " + r.url()));
    page.on("response", (r) => { if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`); });
    const deadline = Date.now() + BoundMs;
    const session = { page, screen: [] };
    session.read = async () => {
        const shot = await page.evaluate(async () => {
            const ci = window.orbistrand && window.orbistrand.ci;
            if (!ci) return null;
            const image = await ci.screenshot();
            return { width: image.width, height: image.height, data: Array.from(image.data) };
        }).catch(() => null);
        if (shot && shot.width === 720 && shot.height === 400) session.screen = ReadScreen(shot, table);
        return session.screen;
    };
    session.awaitGone = async (text, what) => {
        while (Date.now() < deadline) {
            if (!(await session.read()).some((row) => row.includes(text))) return;
            await new Promise((r) => setTimeout(r, 250));
        }
        throw new Error(`${what}: "${text}" still on the screen\nscreen:\n` + session.screen.join("\n"));
    };
    session.awaitText = async (text, what) => {
        while (Date.now() < deadline) {
            if (errors.length) break;
            if ((await session.read()).some((row) => row.includes(text))) return;
            await new Promise((r) => setTimeout(r, 250));
        }
        throw new Error(`${what}: "${text}" not on the screen` + (errors.length ? "\n" + errors.join("\n") : "") +
                        "\nscreen:\n" + session.screen.join("\n"));
    };
    session.idle = () => page.evaluate(() => window.orbistrand.typist.idle());
    const close = async () => {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    };
    try {
        await page.goto(`http://127.0.0.1:${port}/`);
        await session.awaitText("LeftShift-C", "ORBISTRAND loaded at the prompt");
        await body(session);
        if (errors.length) throw new Error("errors in the browser's console:\n" + errors.join("\n"));
    } catch (e) {
        await close();
        fail(e.message);
    }
    await close();
}

module.exports = { WithPage };
