#!/usr/bin/env node
// DOSBox-X (the WebAssembly build of the npm package `emulators`, run by its
// node back-end, headless) behind a line protocol, for the scenario driver.
//
//   node dosbox-x.js CONFIG DRIVE
//
// CONFIG is a DOSBox-X configuration file; every file of the folder DRIVE is
// put into the emulator's own file system as c/NAME (the configuration
// mounts c as C:). Requests on standard input, one a line:
//
//   keys GAP CODE:1 CODE:0 ...   key events (codes of sendKeyEvent, 1 down,
//                                0 up), GAP milliseconds apart; answers "ok"
//   mouse X Y                    the mouse to that point of the screen, X and
//                                Y fractions of its width and height (0 to
//                                1); answers "ok"
//   shot                         answers "ppm N" and N bytes: the screen as a
//                                binary PPM (see Shot)
//   quit                         ends the emulator and this program
//
// Without a request it writes "ready" once the emulator runs, "out TEXT" for
// what DOS writes to its console (TEXT a JSON string), "log TEXT" for the
// emulator's errors, and "exit" when the emulator ends.
"use strict";
const fs = require("fs");
const path = require("path");
const readline = require("readline");

// The node back-end's screenshot() builds an ImageData, which node lacks.
globalThis.ImageData ??= class ImageData {
    constructor(data, width, height) {
        this.data = data;
        this.width = width;
        this.height = height;
    }
};

require("emulators");   // sets globalThis.emulators
const emulators = globalThis.emulators;
emulators.pathPrefix = path.join(path.dirname(require.resolve("emulators")), "/");

const write = (line) => process.stdout.write(line + "\n");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The VGA draws a text cell 9 pixels wide; the ninth column is the
// background, or for the line-drawing characters C0h-DFh a copy of the
// eighth. Without it the picture has the 8 x 16 cells that the glyph reader
// cuts, and nothing is lost.
function Shot(image) {
    const { width, height, data } = image;
    const nineDots = width === 720;
    const outWidth = nineDots ? 640 : width;
    const header = Buffer.from(`P6\n${outWidth} ${height}\n255\n`, "latin1");
    const pixels = Buffer.alloc(outWidth * height * 3);
    let o = 0;
    for (let y = 0; y < height; ++y)
        for (let x = 0; x < width; ++x) {
            if (nineDots && x % 9 === 8) continue;
            const i = (y * width + x) * 4;
            pixels[o++] = data[i];
            pixels[o++] = data[i + 1];
            pixels[o++] = data[i + 2];
        }
    return Buffer.concat([header, pixels]);
}

async function Main() {
    const [configFile, drive] = process.argv.slice(2);
    if (!configFile || !drive) {
        process.stderr.write("usage: dosbox-x.js CONFIG DRIVE\n");
        process.exit(2);
    }
    // Each file in an array of its own: node hands out small files as views
    // into one shared pool, and the emulator takes a view's whole buffer.
    const init = fs.readdirSync(drive).map((name) => ({
        path: "c/" + name,
        contents: new Uint8Array(fs.readFileSync(path.join(drive, name))),
    }));
    init.push({ dosboxConf: fs.readFileSync(configFile, "latin1"), jsdosConf: { version: "8" } });
    const ci = await emulators.dosboxXNode(init);
    ci.events().onStdout((text) => write("out " + JSON.stringify(text)));
    // A message repeated goes out once, then with its count when another
    // comes: a program stuck in a loop can make DOSBox-X log the same line
    // a million times a second.
    let last = "", repeats = 0;
    ci.events().onMessage((type, ...args) => {
        if (type !== "error") return;
        const text = args.join(" ");
        if (text === last) {
            if (++repeats % 100000 === 0) write("log " + JSON.stringify(`(${repeats} times) ${text}`));
            return;
        }
        if (repeats > 0) write("log " + JSON.stringify(`(${repeats + 1} times in all) ${last}`));
        last = text;
        repeats = 0;
        write("log " + JSON.stringify(text));
    });
    ci.events().onExit(() => {
        write("exit");
        process.exit(0);
    });
    write("ready");

    // One request at a time, in order: a key chain ends before a screenshot.
    const requests = readline.createInterface({ input: process.stdin });
    for await (const line of requests) {
        const [verb, ...args] = line.trim().split(/\s+/);
        if (verb === "keys") {
            const gap = Number(args[0]);
            for (let i = 1; i < args.length; ++i) {
                const [code, down] = args[i].split(":");
                if (i > 1) await sleep(gap);
                ci.sendKeyEvent(Number(code), down === "1");
            }
            write("ok");
        } else if (verb === "mouse") {
            ci.sendMouseMotion(Number(args[0]), Number(args[1]));
            write("ok");
        } else if (verb === "shot") {
            try {
                const ppm = Shot(await ci.screenshot());
                process.stdout.write(`ppm ${ppm.length}\n`);
                process.stdout.write(ppm);
            } catch (e) {
                write("log " + JSON.stringify("no screenshot: " + e.message));
                write("ppm 0");
            }
        } else if (verb === "quit") {
            break;
        } else if (verb) {
            write("log " + JSON.stringify("unknown request: " + line));
        }
    }
    process.exit(0);
}

Main().catch((e) => {
    write("log " + JSON.stringify(String(e && e.stack ? e.stack : e)));
    process.exit(1);
});
