#!/usr/bin/env python3
"""Makes volgauge.html: the template with its style, its script and the module
inlined (base64), the project's icon as a data: image, and a
Content-Security-Policy that allows exactly these.
usage: assemble_page.py TEMPLATE STYLE OUTPUT MODULE SCRIPT... --icon SVG [--limit GZIP-BYTES]"""
import base64
import gzip
import hashlib
import re
import sys


def csp_hash(text):
    return "sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()


def icon_data(svg_file):
    # The comments are for whoever edits the drawing, not for the page.
    svg = re.sub(r"<!--.*?-->", "", open(svg_file, encoding="utf-8").read(), flags=re.S)
    svg = re.sub(r">\s+<", "><", svg).strip()
    return "data:image/svg+xml;base64," + base64.b64encode(svg.encode()).decode()


def take_option(argv, name):
    if name not in argv:
        return None
    at = argv.index(name)
    value = argv[at + 1]
    del argv[at:at + 2]
    return value


def main(argv):
    limit = take_option(argv, "--limit")
    limit = int(limit) if limit is not None else None
    icon = take_option(argv, "--icon")
    if icon is None:
        sys.exit("assemble_page.py: --icon SVG is needed")
    template, style_file, output, module_file, *scripts = argv
    with open(module_file, "rb") as f:
        module = base64.b64encode(f.read()).decode()
    script = "\n".join(open(s, encoding="utf-8").read() for s in scripts)
    if script.count("@MODULE_BASE64@") != 1:
        sys.exit("assemble_page.py: the script must hold @MODULE_BASE64@ once")
    script = script.replace("@MODULE_BASE64@", module)
    style = open(style_file, encoding="utf-8").read()
    page = open(template, encoding="utf-8").read()
    page = (page.replace("@SCRIPT_HASH@", csp_hash(script)).replace("@STYLE_HASH@", csp_hash(style))
            .replace("@ICON@", icon_data(icon)).replace("@STYLE@", style).replace("@SCRIPT@", script))
    data = page.encode()
    with open(output, "wb") as f:
        f.write(data)
    packed = len(gzip.compress(data, 9))
    print(f"{output}: {len(data)} bytes, {packed} bytes gzip-compressed")
    if limit is not None and packed > limit:
        sys.exit(f"assemble_page.py: {output} is {packed} bytes gzip-compressed, more than {limit}")


if __name__ == "__main__":
    main(sys.argv[1:])
