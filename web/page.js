// ORBISTRAND at the DOS prompt of DOSBox-X (js-dos, everything served from
// this folder): code page 866 through the keyboard layout setting, the
// program started by the autoexec.
"use strict";

// DOSBox-X's configuration: keyboardlayout=ru loads code page 866 before the
// shell starts (its `chcp 866` ends the WebAssembly build).
const dosboxConf = `
[sdl]
autolock=false
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cputype=386
cycles=fixed 20000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[dos]
xms=true
ems=true
umb=true
keyboardlayout=ru
[autoexec]
mount c c
c:
cls
ORBISTRAND
`;

// Key codes of sendKeyEvent (GLFW's): Left Shift and C.
const KeyLeftShift = 340, KeyC = 67;

async function start() {
    const program = new Uint8Array(await (await fetch("ORBISTRA.COM")).arrayBuffer());
    window.orbistrand = { ci: null };
    Dos(document.getElementById("dos"), {
        dosboxConf,
        initFs: [{ path: "c/ORBISTRA.COM", contents: program }],
        pathPrefix: "js-dos/emulators/",
        backend: "dosboxX",
        backendLocked: true,
        noCloud: true,
        kiosk: true,
        autoStart: true,
        onEvent: (event, ci) => {
            if (event === "ci-ready") window.orbistrand.ci = ci;
        },
    });
    // A phone or a keyboard without Left Shift: the button sends the hot key.
    document.getElementById("hotkey").addEventListener("click", () => {
        const ci = window.orbistrand.ci;
        if (!ci) return;
        ci.sendKeyEvent(KeyLeftShift, true);
        setTimeout(() => ci.sendKeyEvent(KeyC, true), 40);
        setTimeout(() => ci.sendKeyEvent(KeyC, false), 80);
        setTimeout(() => ci.sendKeyEvent(KeyLeftShift, false), 120);
    });
}

start();
