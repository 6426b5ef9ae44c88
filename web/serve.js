#!/usr/bin/env node
// Serves a folder (build/web by default) on localhost, for the page and its
// test: node web/serve.js [FOLDER] [PORT]. Port 0 picks a free one; the
// address goes to standard output as "serving http://127.0.0.1:PORT/". A
// port that is taken, or not a port, is said in one line (exit status 1).
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const types = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
    ".css": "text/css", ".wasm": "application/wasm", ".json": "application/json",
    ".png": "image/png", ".woff": "font/woff", ".map": "application/json",
};

function Serve(root, port, onListening, onError = (err) => { throw err; }) {
    const server = http.createServer((req, res) => {
        const url = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
        const file = path.join(root, url.endsWith("/") ? url + "index.html" : url);
        // Nothing outside the folder.
        if (path.relative(root, file).startsWith("..")) {
            res.writeHead(403).end();
            return;
        }
        fs.readFile(file, (err, data) => {
            if (err) {
                res.writeHead(404).end();
                return;
            }
            res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
            res.end(data);
        });
    });
    server.on("error", onError);
    server.listen(port, "127.0.0.1", () => onListening(server.address().port));
    return server;
}

// What the user does about a port the server cannot take.
function PortProblem(err, port) {
    if (err.code === "EADDRINUSE")
        return `port ${port} is taken (another server runs there): choose another, make web-serve PORT=${port === 8000 ? 8080 : 8000}`;
    if (err.code === "EACCES")
        return `port ${port} needs privileges this user lacks: choose one above 1023, make web-serve PORT=8080`;
    return `port ${port}: ${err.message}`;
}

module.exports = { Serve };

if (require.main === module) {
    const root = path.resolve(process.argv[2] || path.join(__dirname, "..", "build", "web"));
    const text = process.argv[3] || "8000";
    const port = Number(text);
    const fail = (message) => {
        console.error("web-serve: " + message);
        process.exit(1);
    };
    if (!/^[0-9]+$/.test(text) || port > 65535) fail(`"${text}" is no port: a number from 1 to 65535, make web-serve PORT=8080`);
    if (!fs.existsSync(path.join(root, "index.html"))) fail(`no page in ${root} (make web builds it)`);
    Serve(root, port, (p) => console.log(`serving http://127.0.0.1:${p}/`), (err) => fail(PortProblem(err, port)));
}
