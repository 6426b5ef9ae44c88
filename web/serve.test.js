#!/usr/bin/env node
// make web-serve's server when it cannot serve: a port another server holds
// and a PORT that is no port are each said in one line, with exit status 1,
// and no stack trace.
//   node web/serve.test.js
"use strict";
const path = require("path");
const { spawnSync } = require("child_process");
const { Serve } = require("./serve.js");

const serve = path.join(__dirname, "serve.js");
let failed = 0;

function Check(what, port, expected) {
    const r = spawnSync(process.execPath, [serve, __dirname, String(port)], { encoding: "utf8", timeout: 20000 });
    const lines = r.stderr.split("\n").filter((l) => l !== "");
    const problems = [];
    if (r.status !== 1) problems.push(`exit status ${r.status}, not 1`);
    if (lines.length !== 1) problems.push(`${lines.length} lines on standard error, not 1`);
    if (!lines[0] || !lines[0].startsWith(expected)) problems.push(`the message does not begin "${expected}"`);
    if (problems.length) {
        ++failed;
        console.log(`FAIL ${what}: ${problems.join("; ")}\nstderr:\n${r.stderr}stdout:\n${r.stdout}`);
    }
}

const holder = Serve(__dirname, 0, (port) => {
    Check("a port that is taken", port, `web-serve: port ${port} is taken`);
    Check("a PORT that is no port", "80x", `web-serve: "80x" is no port`);
    holder.close();
    console.log(`web serve: ${2 - failed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
});
