#!/usr/bin/env python3
"""Puts the page together from its parts and the core built by Emscripten.

Writes OUT/quorrin-web/ (index.html, quorrin-web.css, quorrin-web.js, quorrin-worker.js and the
core's quorrin-core.wasm: for any static web server) and OUT/quorrin-web.html (the same page in one
file, the WebAssembly inside it, to open from disk). Each
carries a Content-Security-Policy that lets the page run its own script and WebAssembly and
forbids every request after it has loaded.

usage: assemble_page.py --core quorrin-core.js --page src/web/page --out dist
"""
import argparse
import base64
import hashlib
import os
import pathlib

PAGE_SCRIPTS = ["crc32.js", "zip.js", "preview.js", "pool.js", "page.js"]
WORKER_SCRIPTS = ["worker.js"]
RESTRICT = "default-src 'none'; connect-src 'none'; img-src blob: data:; base-uri 'none'; form-action 'none'"


def sha256(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"


def policy(script, style, worker):
    return f"{RESTRICT}; script-src {script} 'wasm-unsafe-eval'; style-src {style}; worker-src {worker}"


def meta(csp):
    return f'<meta http-equiv="Content-Security-Policy" content="{csp}">'


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_text(text, encoding="utf-8")
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--core", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    page = pathlib.Path(args.page)
    out = pathlib.Path(args.out)

    read = lambda name: (page / name).read_text(encoding="utf-8")
    html = read("index.html")
    css = read("quorrin-web.css")
    script = "\n".join(read(n) for n in PAGE_SCRIPTS)
    # Inline in the page's head, so that the worker starts before the rest of the page is read.
    start = read("start.js")
    core = pathlib.Path(args.core)
    wasm = core.with_suffix(".wasm").read_bytes()
    core_text = core.read_text(encoding="utf-8")
    worker = "\n".join([core_text] + [read(n) for n in WORKER_SCRIPTS])
    # The one-file page's worker: the same, waiting for the WebAssembly from the page, which
    # carries it as base64 in an element of its own.
    one_worker = "\n".join([core_text, "const quorrinCoreFromPage = true;"] + [read(n) for n in WORKER_SCRIPTS])
    core_element = f'<script type="text/plain" id="quorrin-core-wasm">{base64.b64encode(wasm).decode()}</script>'
    for needle in ("<!--content-security-policy-->", "<!--worker-->", "<!--start-->", "<!--core-->", '<link rel="stylesheet" href="quorrin-web.css">',
                   '<script src="quorrin-web.js"></script>'):
        assert needle in html, needle
    # The one-file page carries the worker's text inside a script element that is not run.
    assert "</script" not in one_worker.lower(), "the worker's text would end its script element"

    folder = out / "quorrin-web"
    write(folder / "index.html", html.replace("<!--content-security-policy-->", meta(policy(f"'self' {sha256(start)}", "'self'", "'self'")))
          .replace("<!--worker-->\n", "")
          .replace("<!--start-->", f"<script>{start}</script>")
          .replace("<!--core-->\n", ""))
    write(folder / "quorrin-web.css", css)
    write(folder / "quorrin-web.js", script)
    write(folder / "quorrin-worker.js", worker)
    tmp = folder / "quorrin-core.wasm.tmp"
    tmp.write_bytes(wasm)
    os.replace(tmp, folder / "quorrin-core.wasm")

    one = (html.replace("<!--content-security-policy-->", meta(policy(f"{sha256(start)} {sha256(script)}", sha256(css), "blob:")))
           .replace('<link rel="stylesheet" href="quorrin-web.css">', f"<style>{css}</style>")
           .replace("<!--worker-->", f'<script type="text/plain" id="quorrin-worker">{one_worker}</script>')
           .replace("<!--start-->", f"<script>{start}</script>")
           .replace("<!--core-->", core_element)
           .replace('<script src="quorrin-web.js"></script>', f"<script>{script}</script>"))
    write(out / "quorrin-web.html", one)


if __name__ == "__main__":
    main()
