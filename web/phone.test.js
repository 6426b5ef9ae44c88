#!/usr/bin/env node
// The web page in headless Chromium as a phone shows it (390 x 844, touch,
// a mobile viewport; browser.js):
//  - the first screen: the DOS screen across the width in the picture's
//    proportions, below it the hot-key button, the keys and the text field,
//    all above the first screen's bottom edge; keys of a finger's size,
//    drawn as keys; nothing wider than the phone;
//  - the phone's keyboard set to Russian: the letters that arrive in the
//    field are the US keys at their places (ыйке(9) is sqrt(9)), at the DOS
//    prompt and in a formula (с opens the calculator, as C does);
//  - a paste into the field longer than a formula is sent whole, and the
//    notice beside the field names the 42-character limit.
//
//   node web/phone.test.js WEB_FOLDER GLYPH_FILE
"use strict";
const { WithPage } = require("./browser.js");

const [webFolder, glyphFile] = process.argv.slice(2);
const Phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const FingerPx = 40;   // the smallest key a finger hits

function Fail(message) {
    console.error("FAIL web phone: " + message);
    process.exit(1);
}

// The boxes of the first screen, in CSS pixels, the page scrolled to its top.
function Boxes() {
    const box = (el) => el.getBoundingClientRect().toJSON();
    const background = (el) => getComputedStyle(el).backgroundImage + " " + getComputedStyle(el).backgroundColor;
    return {
        width: window.innerWidth, height: window.innerHeight,
        pageWidth: document.documentElement.scrollWidth,
        dos: box(document.getElementById("dos")),
        canvas: box(document.querySelector("#dos canvas")),
        controls: [...document.querySelectorAll("#hotkey, #keys button, #typing")].map((el) => ({
            name: el.dataset.key || el.id, box: box(el),
            radius: parseFloat(getComputedStyle(el).borderTopLeftRadius),
            shadow: getComputedStyle(el).boxShadow, background: background(el),
        })),
        pageBackground: background(document.body),
    };
}

function CheckLayout(b) {
    const problems = [];
    if (b.pageWidth > b.width) problems.push(`the page is ${b.pageWidth} px wide on a ${b.width} px phone`);
    if (b.canvas.width < b.width * 0.97 || b.canvas.right > b.width + 0.5)
        problems.push(`the DOS screen is ${b.canvas.width} px wide on a ${b.width} px phone`);
    const pictureHeight = b.canvas.width * 400 / 720;
    if (Math.abs(b.canvas.height - pictureHeight) > 2 || b.dos.height > pictureHeight + 2)
        problems.push(`the DOS screen's box is ${b.dos.height} px high, its canvas ${b.canvas.height}, ` +
                      `the picture ${pictureHeight}`);
    for (const c of b.controls) {
        if (c.box.top < b.dos.bottom - 0.5 || c.box.bottom > b.height)
            problems.push(`${c.name} at ${c.box.top}-${c.box.bottom}, not between the DOS screen (bottom ` +
                          `${b.dos.bottom}) and the first screen's bottom (${b.height})`);
        if (c.box.height < FingerPx || (c.name !== "typing" && c.box.width < FingerPx))
            problems.push(`${c.name} is ${c.box.width} x ${c.box.height} px, under a finger's ${FingerPx}`);
        if (c.name !== "typing" && (!(c.radius > 0) || c.shadow === "none" || c.background === b.pageBackground))
            problems.push(`${c.name} is not drawn as a key: radius ${c.radius}, shadow ${c.shadow}, ` +
                          `background ${c.background}`);
    }
    if (problems.length) throw new Error("the first screen on a phone:\n" + problems.join("\n"));
}

async function Main() {
    await WithPage(webFolder, glyphFile, Phone, Fail, async (session) => {
        const { page, idle, awaitText } = session;
        const tap = async (selector) => {
            await page.tap(selector);
            await idle();
        };
        CheckLayout(await page.evaluate(Boxes));

        // The phone's keyboard set to Russian, at the DOS prompt.
        await tap("#typing");
        await page.keyboard.insertText("ыйке(9)");
        await idle();
        await awaitText("C:\\>sqrt(9) ", "ыйке(9) from a phone's Russian keyboard");
        await tap('#keys button[data-key="Esc"]');

        // A paste longer than a formula: sent whole, with a word beside the field.
        const long = "1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+17+18+19+20";
        if (!(await page.isHidden("#notice"))) throw new Error("a notice before any paste");
        await page.keyboard.insertText(long);
        // The page may read the clipboard first: the notice comes within a moment.
        await page.waitForSelector("#notice", { state: "visible", timeout: 10000 }).catch(() => {});
        const notice = await page.textContent("#notice");
        const box = await page.locator("#notice").boundingBox();
        if ((await page.isHidden("#notice")) || !notice.includes("42") || !notice.includes(String(long.length)))
            throw new Error(`after a paste of ${long.length} characters the notice is ${JSON.stringify(notice)}`);
        if (!box || box.y + box.height > Phone.viewport.height)
            throw new Error("the notice is below the first screen: " + JSON.stringify(box));
        // The notice shows as the paste arrives and hides after 20 s; the
        // typed line takes its time to reach the DOS prompt on a loaded machine.
        await idle();
        await awaitText("C:\\>" + long + " ", "a long paste into the field");
        await tap('#keys button[data-key="Esc"]');

        // A formula from the Russian keyboard: с is the menu's C.
        await tap("#hotkey");
        await awaitText("Calculator", "the menu after the hot-key button");
        await page.keyboard.insertText("с");
        await awaitText("= ", "the calculator after с");
        await tap('#keys button[data-key="Enter"]');
        await page.keyboard.insertText("ыйке(9)");
        await idle();
        await awaitText("a = sqrt(9)", "a formula from the Russian keyboard");
        await tap('#keys button[data-key="Enter"]');
        await awaitText("a = 3 ", "the value of sqrt(9)");
        await tap('#keys button[data-key="Esc"]');
        await tap('#keys button[data-key="Esc"]');
    });
    console.log("PASS web phone: the DOS screen across the width with the keys and the field on the first " +
                "screen, a Russian keyboard's letters as the US keys at their places, a long paste sent whole " +
                "with the 42-character notice");
    process.exit(0);
}

Main().catch((e) => Fail(String(e && e.stack ? e.stack : e)));
