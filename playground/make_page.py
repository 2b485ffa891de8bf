"""Writes the playground page: the Emscripten runtime (with its WebAssembly inlined), the page's
script (its parts in one function) and its styles (the report page's, then its own) put into
playground.html, each script allowed by its SHA-256 in the page's Content-Security-Policy, so that
the page runs from disk and asks for nothing over the network. The page holds no scenario
(`gang-horse-sim play` writes one in): it plays the demo.

Usage: make_page.py RUNTIME_JS PLAYGROUND_DIR REPORT_CSS OUT_HTML
"""
import base64
import hashlib
import os
import re
import sys

# The script's parts, in order; they share one function's scope. The report page's parts that both
# pages use come first, from its script folder (beside REPORT_CSS).
REPORT_PARTS = ["dom.js", "map_shared.js", "state_items.js"]
PARTS = ["core.js", "map.js", "panels.js", "play.js", "control.js"]


def script_hash(text):
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    runtime_path, folder, report_css, out = sys.argv[1:]

    def read(path):
        with open(path, encoding="utf-8") as f:
            return f.read()

    # The runtime inside a function whose `fetch` is undefined: Emscripten's runtime would otherwise
    # fetch its own inlined data: address first (which the page's policy refuses, with a console
    # error), before it decodes the same data in place, as it then does at once.
    runtime = ("const createGangHorse = (function (fetch) {\n" + read(runtime_path).strip() +
               "\nreturn createGangHorse;\n})(undefined);")
    report_script = os.path.join(os.path.dirname(report_css), "script")
    parts = "\n\n".join([read(os.path.join(report_script, p)).strip() for p in REPORT_PARTS] +
                        [read(os.path.join(folder, "script", p)).strip() for p in PARTS])
    script = "'use strict';\n(function () {\n" + parts + "\n})();"
    style = read(report_css).strip() + "\n" + read(os.path.join(folder, "playground.css")).strip()
    page = read(os.path.join(folder, "playground.html"))
    for text, what in ((runtime, "runtime"), (script, "script")):
        if "</script" in text.lower():
            sys.exit("make_page: the %s holds '</script', which would end its element early" % what)
    # The scripts' text goes between "<script>\n" and "\n</script>": the hash is of exactly that.
    values = {
        "SCRIPT_HASHES": script_hash("\n" + runtime + "\n") + " " + script_hash("\n" + script + "\n"),
        "STYLE": style,
        "RUNTIME": runtime,
        "SCRIPT": script,
        "SCENARIO": "null",
    }
    # One pass over the template alone: nothing inserted is read for placeholders again.
    page = re.sub(r"@(SCRIPT_HASHES|STYLE|RUNTIME|SCRIPT|SCENARIO)@", lambda m: values[m.group(1)], page)
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
