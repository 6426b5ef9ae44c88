#!/usr/bin/env node
// Serves a folder (build/web by default) on localhost, for the page and its
// test: node web/serve.js [FOLDER] [PORT]. Port 0 picks a free one; the
// address goes to standard output as "serving http://127.0.0.1:PORT/".
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const types = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
    ".css": "text/css", ".wasm": "application/wasm", ".json": "application/json",
    ".png": "image/png", ".woff": "font/woff", ".map": "application/json",
};

function Serve(root, port, onListening) {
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
    server.listen(port, "127.0.0.1", () => onListening(server.address().port));
    return server;
}

module.exports = { Serve };

if (require.main === module) {
    const root = path.resolve(process.argv[2] || path.join(__dirname, "..", "build", "web"));
    const port = Number(process.argv[3] || 8000);
    Serve(root, port, (p) => console.log(`serving http://127.0.0.1:${p}/`));
}
