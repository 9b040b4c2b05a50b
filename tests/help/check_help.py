#!/usr/bin/python3
"""Checks the help document's sources: every page is compiled (listed in the
project) and reachable from the contents, every link and picture a page names
exists, and the compiled file beside the executable holds every page."""
import html.parser
import pathlib
import sys

help_dir = pathlib.Path(sys.argv[1])
chm = pathlib.Path(sys.argv[2])


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.targets = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("href", "src") and value and "://" not in value and not value.startswith("#"):
                self.targets.append(value.split("#")[0])
            if tag == "param" and dict(attrs).get("name") == "Local":
                self.targets.append(dict(attrs)["value"])


def targets(path):
    parser = Links()
    parser.feed(path.read_text(encoding="utf-8"))
    return parser.targets


failures = []
project = (help_dir / "help.hhp").read_text(encoding="utf-8")
listed = set(project.split("[FILES]")[1].split())
pages = sorted(p.name for p in help_dir.glob("*.html"))
for page in pages:
    if page not in listed:
        failures.append(f"{page} is not listed in help.hhp")
contents = set(targets(help_dir / "toc.hhc"))
for page in pages:
    if page not in contents:
        failures.append(f"{page} is missing from the contents")
for source in [help_dir / p for p in pages] + [help_dir / "toc.hhc", help_dir / "index.hhk"]:
    for target in targets(source):
        if not (help_dir / target).is_file():
            failures.append(f"{source.name} names {target}, which does not exist")

data = chm.read_bytes() if chm.is_file() else b""
if not data.startswith(b"ITSF"):
    failures.append(f"{chm} is not a compiled help file")
for name in pages + sorted(str(p.relative_to(help_dir)) for p in help_dir.glob("images/*.png")):
    if ("/" + name).encode() not in data:
        failures.append(f"{name} is not inside {chm.name}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
