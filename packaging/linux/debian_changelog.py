#!/usr/bin/env python3
"""CHANGELOG.md as a Debian changelog: debian_changelog.py CHANGELOG.md 'Name <address>'.

Each '## VERSION - YYYY-MM-DD' entry becomes one stanza, its '- ' items its '* ' lines,
wrapped to 78 columns; the stanza's time is the release day at midnight UTC.
"""
import datetime
import re
import sys
import textwrap


def entries(markdown):
    version, date, items = None, None, []
    for line in markdown.splitlines():
        heading = re.match(r"^## ([0-9.]+) - (\d{4}-\d{2}-\d{2})$", line)
        if heading:
            if version:
                yield version, date, items
            version, date, items = heading.group(1), heading.group(2), []
        elif version and line.startswith("- "):
            items.append(line[2:].strip())
        elif version and line.startswith("  ") and items:
            items[-1] += " " + line.strip()
    if version:
        yield version, date, items


def main():
    markdown = open(sys.argv[1], encoding="utf-8").read()
    maintainer = sys.argv[2]
    stanzas = []
    for version, date, items in entries(markdown):
        day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(
            hour=0, tzinfo=datetime.timezone.utc)
        lines = [f"volgauge ({version}) unstable; urgency=medium", ""]
        for item in items:
            text = item.replace("`", "")
            lines += textwrap.wrap(text, 78, initial_indent="  * ", subsequent_indent="    ",
                                   break_on_hyphens=False)
        lines += ["", f" -- {maintainer}  {day.strftime('%a, %d %b %Y %H:%M:%S +0000')}"]
        stanzas.append("\n".join(lines) + "\n")
    if not stanzas:
        sys.exit("no '## VERSION - YYYY-MM-DD' entry in " + sys.argv[1])
    sys.stdout.write("\n".join(stanzas))


main()
