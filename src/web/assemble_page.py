#!/usr/bin/env python3
"""Puts the page together from its parts and the core built by Emscripten.

Writes OUT/quorrin-web/ (index.html, quorrin-web.css, quorrin-web.js, quorrin-worker.js and the
core's quorrin-core.wasm, for any static web server; with its web app manifest, which carries the
program's icon in the sizes browsers ask for, drawn from ICON with rsvg-convert, and the service
worker that keeps it all for use with no network) and OUT/quorrin-web.html (the same page in one file, the WebAssembly
inside it, to open from disk; it needs no service worker). Each carries a Content-Security-Policy
that lets the page run its own script and WebAssembly and forbids every request after it has
loaded; the served page's lets it name its manifest too. Both say which version they are: the
program's version and a digest of everything they are made of.

usage: assemble_page.py --core quorrin-core.js --page src/web/page --icon quorrin.svg --sample part-figures.jww
                        --version 1.0.0 --out dist
"""
import argparse
import base64
import hashlib
import json
import os
import pathlib
import subprocess

PAGE_SCRIPTS = ["crc32.js", "zip.js", "preview.js", "pool.js", "launch.js", "offline.js", "page.js"]
WORKER_SCRIPTS = ["crc32.js", "worker.js"]
RESTRICT = "default-src 'none'; connect-src 'none'; img-src blob: data:; base-uri 'none'; form-action 'none'"
# Square icons: what Chromium asks for to install (192, 512), Windows' and ChromeOS's shelves and
# file managers (48 to 256); one with room around it for browsers that cut icons to their own shape
# (maskable: the drawing within the middle 80 %). They travel inside the manifest as data: URLs,
# which the page's policy allows for images, so that it need not allow images from its server.
ICON_SIZES = [48, 96, 192, 256, 512]
MASKABLE_SIZE = 512
WINDOW_COLOUR = "#c0dcc0"  # the window's light green
CAPTION_COLOUR = "#2f5f9f"


def sha256(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"


def policy(script, style, worker, manifest=False):
    extra = "; manifest-src 'self'" if manifest else ""
    return f"{RESTRICT}; script-src {script} 'wasm-unsafe-eval'; style-src {style}; worker-src {worker}{extra}"


def meta(csp):
    return f'<meta http-equiv="Content-Security-Policy" content="{csp}">'


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(data if isinstance(data, bytes) else data.encode("utf-8"))
    os.replace(tmp, path)


def render(svg, size, maskable=False):
    """The icon as PNG, `size` pixels square."""
    command = ["rsvg-convert", "-f", "png"]
    if maskable:
        inner = round(size * 0.8)
        margin = (size - inner) // 2
        command += ["-w", str(inner), "-h", str(inner), "--page-width", str(size), "--page-height", str(size),
                    "--left", str(margin), "--top", str(margin), "-b", WINDOW_COLOUR]
    else:
        command += ["-w", str(size), "-h", str(size)]
    return subprocess.run(command + [str(svg)], check=True, capture_output=True).stdout


def manifest(icons):
    entries = [{"src": "data:image/png;base64," + base64.b64encode(png).decode(), "sizes": f"{size}x{size}", "type": "image/png", "purpose": purpose}
               for png, size, purpose in icons]
    return json.dumps({
        "id": "./",
        "name": "Quorrin JWW 部品図形の分解",
        "short_name": "Quorrin",
        "description": "JWW 図面の SXF 部品図形を分解して、同じ版の JWW 図面に書き戻します。図面はこのコンピューターの中だけで変換され、どこにも送られません。",
        "lang": "ja",
        "dir": "ltr",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": WINDOW_COLOUR,
        "theme_color": CAPTION_COLOUR,
        "icons": entries,
        # Drawings opened with the installed page from the file manager (page/launch.js): all of
        # them in one window, the one open if there is one.
        "file_handlers": [{
            "action": "./",
            "accept": {"application/x-jww": [".jww"]},
            "launch_type": "single-client",
        }],
        "launch_handler": {"client_mode": "focus-existing"},
    }, ensure_ascii=False, indent=2) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--core", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    page = pathlib.Path(args.page)
    out = pathlib.Path(args.out)

    read = lambda name: (page / name).read_text(encoding="utf-8")
    html = read("index.html")
    css = read("quorrin-web.css")
    script = "\n".join(read(n) for n in PAGE_SCRIPTS)
    # Inline in the page's head, so that the workers start before the rest of the page is read.
    start = read("start.js")
    core = pathlib.Path(args.core)
    wasm = core.with_suffix(".wasm").read_bytes()
    core_text = core.read_text(encoding="utf-8")
    # The bundled sample drawing, which the first worker converts as it starts (page/worker.js).
    sample = f"const quorrinSample = {json.dumps(base64.b64encode(pathlib.Path(args.sample).read_bytes()).decode())};"
    worker = "\n".join([core_text, sample] + [read(n) for n in WORKER_SCRIPTS])
    # The one-file page's worker: the same, waiting for the WebAssembly from the page, which
    # carries it as base64 in an element of its own.
    one_worker = "\n".join([core_text, sample, "const quorrinCoreFromPage = true;"] + [read(n) for n in WORKER_SCRIPTS])
    core_element = f'<script type="text/plain" id="quorrin-core-wasm">{base64.b64encode(wasm).decode()}</script>'
    svg = pathlib.Path(args.icon)
    for needle in ("<!--content-security-policy-->", "<!--installed-->", "<!--version-->", "<!--worker-->", "<!--start-->", "<!--core-->",
                   '<link rel="stylesheet" href="quorrin-web.css">', '<script src="quorrin-web.js"></script>'):
        assert needle in html, needle
    # The one-file page carries the worker's text inside a script element that is not run.
    assert "</script" not in one_worker.lower(), "the worker's text would end its script element"

    icons = [(render(svg, size), size, "any") for size in ICON_SIZES]
    icons.append((render(svg, MASKABLE_SIZE, maskable=True), MASKABLE_SIZE, "maskable"))
    installed = '<link rel="manifest" href="quorrin.webmanifest">\n' + f'<meta name="theme-color" content="{CAPTION_COLOUR}">'
    served = {
        "quorrin-web.css": css.encode("utf-8"),
        "quorrin-web.js": script.encode("utf-8"),
        "quorrin-worker.js": worker.encode("utf-8"),
        "quorrin-core.wasm": wasm,
        "quorrin.webmanifest": manifest(icons).encode("utf-8"),
    }

    # The version: the program's, and a digest of everything the pages are made of (the page
    # itself before the version is written into it).
    digest = hashlib.sha256()
    for part in [args.version, html, start, one_worker, read("service-worker.js")]:
        digest.update(part.encode("utf-8"))
    for name in sorted(served):
        digest.update(name.encode("utf-8") + b"\0" + hashlib.sha256(served[name]).digest())
    version = f"{args.version}+{digest.hexdigest()[:12]}"
    html = html.replace("<!--version-->", version)

    served = {
        "index.html": (html.replace("<!--content-security-policy-->", meta(policy(f"'self' {sha256(start)}", "'self'", "'self'", manifest=True)))
                       .replace("<!--installed-->", installed)
                       .replace("<!--worker-->\n", "")
                       .replace("<!--start-->", f"<script>{start}</script>")
                       .replace("<!--core-->\n", "")).encode("utf-8"),
        **served,
    }
    files = {name: hashlib.sha256(data).hexdigest() for name, data in served.items()}
    served["quorrin-sw.js"] = (f"const QUORRIN_VERSION = {json.dumps(version)};\n"
                               f"const QUORRIN_FILES = {json.dumps(files, indent=2)};\n" + read("service-worker.js")).encode("utf-8")
    folder = out / "quorrin-web"
    for name, data in served.items():
        write(folder / name, data)

    one = (html.replace("<!--content-security-policy-->", meta(policy(f"{sha256(start)} {sha256(script)}", sha256(css), "blob:")))
           .replace("<!--installed-->\n", "")
           .replace('<link rel="stylesheet" href="quorrin-web.css">', f"<style>{css}</style>")
           .replace("<!--worker-->", f'<script type="text/plain" id="quorrin-worker">{one_worker}</script>')
           .replace("<!--start-->", f"<script>{start}</script>")
           .replace("<!--core-->", core_element)
           .replace('<script src="quorrin-web.js"></script>', f"<script>{script}</script>"))
    write(out / "quorrin-web.html", one)


if __name__ == "__main__":
    main()
