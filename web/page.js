// ORBISTRAND at the DOS prompt of DOSBox-X (js-dos, everything served from
// this folder): code page 866 through the keyboard layout setting, the
// program started by the autoexec. The page's keys go through typing.js.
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

const { Key, Typist, IsPasteKey, TakeKeyDown, TakeKeyUp, TextField } = window.typing;

// The calculator's formula field takes 42 characters and refuses the rest
// without a sign; a DOS command line takes more. Text that arrives at once
// (a paste) is sent whole, and a line longer than a formula can be is
// pointed out beside the field for a while.
const FormulaLength = 42;
const NoticeMs = 20000;

function LongLineNotice() {
    const notice = document.getElementById("notice");
    let timer = null;
    return (text) => {
        const longest = Math.max(...text.split(/\r\n|\r|\n/).map((line) => [...line].length));
        if (longest <= FormulaLength) return;
        notice.textContent = `Вставлена строка длиной ${longest}: формула вмещает не больше ` +
            `${FormulaLength} символов, остальное калькулятор не примет (командная строка DOS примет больше). / ` +
            `${longest} characters pasted: a formula holds at most ${FormulaLength}, the calculator ` +
            `takes no more (the DOS command line takes more).`;
        notice.hidden = false;
        clearTimeout(timer);
        timer = setTimeout(() => { notice.hidden = true; }, NoticeMs);
    };
}

// The on-screen keys, for a phone: each button's data-key names its key.
function OnScreenKeys(typist) {
    for (const button of document.querySelectorAll("#keys button[data-key]")) {
        // A button press must not take the focus from the text field (the
        // phone's keyboard would close).
        button.addEventListener("pointerdown", (e) => e.preventDefault());
        button.addEventListener("click", () => typist.tap(Key[button.dataset.key]));
    }
    document.getElementById("hotkey").addEventListener("pointerdown", (e) => e.preventDefault());
    document.getElementById("hotkey").addEventListener("click", () => typist.hotKey());
}

// Every key of the page goes to DOS through the typist, before the player
// sees it (capture on window; the player listens on window too).
function Keyboard(typist) {
    const field = document.getElementById("typing");
    const notice = LongLineNotice();
    window.addEventListener("keydown", (e) => {
        // Ctrl+V on the DOS screen: the browser's paste, not the player's key.
        if (e.target !== field && IsPasteKey(e)) {
            e.stopImmediatePropagation();
            return;
        }
        if (!TakeKeyDown(typist, e, field)) return;
        e.preventDefault();
        e.stopImmediatePropagation();
    }, true);
    window.addEventListener("keyup", (e) => {
        if (!TakeKeyUp(typist, e, field)) return;
        e.preventDefault();
        e.stopImmediatePropagation();
    }, true);
    window.addEventListener("blur", () => typist.releaseAll());
    // Pasted anywhere but the field (which types what arrives in it): typed.
    window.addEventListener("paste", (e) => {
        if (e.target === field) return;
        e.preventDefault();
        const text = e.clipboardData.getData("text/plain");
        typist.paste(text);
        notice(text);
    }, true);
    TextField(field, typist, notice);
}

async function start() {
    const program = new Uint8Array(await (await fetch("ORBISTRA.COM")).arrayBuffer());
    window.orbistrand = { ci: null, typist: null };
    const typist = new Typist((code, pressed) => {
        if (window.orbistrand.ci) window.orbistrand.ci.sendKeyEvent(code, pressed);
    });
    window.orbistrand.typist = typist;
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
    Keyboard(typist);
    OnScreenKeys(typist);
}

start();
