#!/usr/bin/python3
"""The relative links and images of README.md and docs/*.md: each names a
file or folder that exists, a link to a heading (guide.md#some-heading, or
#some-heading in the same file) names a heading that is there, as GitHub
spells its anchor, and every guide in docs/ is linked from README.md.

  check-doc-links.py [ROOT]        checks ROOT (default: this source tree)
  check-doc-links.py --self-test   tries the check on small trees, each with
                                   one broken link, and on a clean one
"""
import os
import re
import sys
import tempfile
import urllib.parse

FENCE = re.compile(r"^ {0,3}(```|~~~)")
CODE_SPAN = re.compile(r"(`+)((?:(?!\n[ \t]*\n).)+?)\1", re.S)
INLINE_LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)", re.M)
HTML_TARGET = re.compile(r"<(?:a|img)\b[^>]*?\b(?:href|src)=\"([^\"]*)\"", re.I)
HTML_ANCHOR = re.compile(r"<a\b[^>]*?\b(?:name|id)=\"([^\"]*)\"", re.I)
ATX_HEADING = re.compile(r"^ {0,3}#{1,6}[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$")
SETEXT_LINE = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
EXTERNAL = re.compile(r"^(?:[a-zA-Z][a-zA-Z0-9+.-]*:|//)")


def blank(match):
    """The matched text as blanks, its line ends kept, so positions stay."""
    return re.sub(r"[^\n]", " ", match.group(0))


def prose(text, spans=True):
    """The text with fenced code blocks, and code spans unless `spans` is
    false, blanked out."""
    lines = text.split("\n")
    inside = None
    for number, line in enumerate(lines):
        fence = FENCE.match(line)
        if inside is None and fence:
            inside = fence.group(1)
            lines[number] = ""
        elif inside is not None:
            if fence and fence.group(1) == inside:
                inside = None
            lines[number] = ""
    kept = "\n".join(lines)
    return CODE_SPAN.sub(blank, kept) if spans else kept


def slug(heading):
    """GitHub's anchor of a heading: its text as shown, in lower case, without
    punctuation, blanks as hyphens."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"<[^>]+>", "", text)
    text = text.replace("`", "").replace("*", "").lower()
    text = "".join(c for c in text if c.isalnum() or c in "_- ")
    return text.replace(" ", "-")


def anchors(text):
    """Every anchor a Markdown text offers: its headings' slugs, repeated ones
    numbered as GitHub numbers them, and explicit <a name=...> anchors."""
    found = set(HTML_ANCHOR.findall(text))
    seen = {}
    lines = prose(text, spans=False).split("\n")
    for number, line in enumerate(lines):
        heading = None
        atx = ATX_HEADING.match(line)
        if atx:
            heading = atx.group(1)
        elif (number + 1 < len(lines) and SETEXT_LINE.match(lines[number + 1]) and line.strip()
              and not line.lstrip().startswith(("|", "-", "*", ">"))):
            heading = line.strip()
        if heading is None:
            continue
        base = slug(heading)
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def targets(text):
    """(line number, target) of every link, image, reference and HTML link."""
    visible = prose(text)
    for pattern in (INLINE_LINK, REFERENCE, HTML_TARGET):
        for match in pattern.finditer(visible):
            yield visible.count("\n", 0, match.start()) + 1, match.group(1)


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def check_file(root, path, anchor_cache, linked):
    """The faults of one Markdown file's links, one line each."""
    faults = []
    name = os.path.relpath(path, root)
    text = read(path)
    for line, target in targets(text):
        if not target or EXTERNAL.match(target):
            continue
        where, _, anchor = target.partition("#")
        where = urllib.parse.unquote(where)
        if where.startswith("/"):
            resolved = os.path.normpath(os.path.join(root, where.lstrip("/")))
        elif where:
            resolved = os.path.normpath(os.path.join(os.path.dirname(path), where))
        else:
            resolved = path
        if os.path.relpath(resolved, root).startswith(".."):
            faults.append(f"{name}:{line}: {target}: leads out of the source tree")
            continue
        if not os.path.exists(resolved):
            faults.append(f"{name}:{line}: {target}: no such file or folder")
            continue
        linked.add(resolved)
        if anchor and resolved.endswith(".md"):
            if resolved not in anchor_cache:
                anchor_cache[resolved] = anchors(read(resolved))
            if urllib.parse.unquote(anchor) not in anchor_cache[resolved]:
                faults.append(f"{name}:{line}: {target}: no heading with the anchor #{anchor} "
                              f"in {os.path.relpath(resolved, root)}")
    return faults


def check(root):
    """All faults of the tree's README.md and docs/*.md, and the count of files."""
    root = os.path.abspath(root)
    readme = os.path.join(root, "README.md")
    docs = os.path.join(root, "docs")
    guides = sorted(os.path.join(docs, f) for f in os.listdir(docs) if f.endswith(".md")) \
        if os.path.isdir(docs) else []
    if not os.path.isfile(readme):
        return ["README.md: missing"], 0
    anchor_cache = {}
    faults = []
    from_readme = set()
    faults += check_file(root, readme, anchor_cache, from_readme)
    for guide in guides:
        faults += check_file(root, guide, anchor_cache, set())
    for guide in guides:
        if guide not in from_readme:
            faults.append(f"README.md: {os.path.relpath(guide, root)} is not linked from it")
    return faults, 1 + len(guides)


# A clean tree, then trees that each break it once: the check must pass the
# first and fail each of the others with a message naming the fault.
CLEAN = {
    "README.md": "# Demo\n\n"
                 "![A picture](docs/images/p.png) and [the guide](docs/guide.md),\n"
                 "[its heading](docs/guide.md#axes-in-the-simulations-units),\n"
                 "[the second x](docs/guide.md#x-1), [a folder](examples/),\n"
                 "[a file with a blank](examples/a%20b.txt), [the web](https://example.org/x),\n"
                 "[a pinned line](examples/a%20b.txt#L3), `[in code](missing.md)` and [this](#demo).\n\n"
                 "```\n[in a fence](missing.md)\n```\n",
    "docs/guide.md": "Guide\n=====\n\n## Axes in the simulation's `units`\n\n## x\n\n## x\n\n"
                     "<a name=\"kept\"></a>Back to [the README](../README.md#demo), [here](#kept),\n"
                     "[a heading of mine](#guide) and [an image](images/p.png).\n",
    "docs/images/p.png": "",
    "examples/a b.txt": "",
}
BROKEN = [
    ("a missing file", "README.md", "[the guide](docs/guide.md)", "[the guide](docs/gide.md)",
     "docs/gide.md: no such file"),
    ("a missing image", "README.md", "![A picture](docs/images/p.png)", "![A picture](docs/images/q.png)",
     "docs/images/q.png: no such file"),
    ("an anchor another file lacks", "README.md", "#axes-in-the-simulations-units",
     "#axes-in-the-simulation-units", "no heading with the anchor #axes-in-the-simulation-units in docs/guide.md"),
    ("a repeated heading's number", "README.md", "guide.md#x-1", "guide.md#x-2",
     "no heading with the anchor #x-2"),
    ("an anchor its own file lacks", "docs/guide.md", "(#kept)", "(#lost)", "#lost: no heading"),
    ("a missing file in a guide", "docs/guide.md", "(images/p.png)", "(p.png)", "p.png: no such file"),
    ("a path out of the tree", "docs/guide.md", "(../README.md#demo)", "(../../README.md)",
     "leads out of the source tree"),
    ("a reference to a missing file", "README.md", "```\n[in a fence]",
     "[ref]: docs/none.md\n\n```\n[in a fence]", "docs/none.md: no such file"),
    ("an HTML image of a missing file", "README.md", "# Demo\n", "# Demo\n\n<img src=\"docs/none.png\">\n",
     "docs/none.png: no such file"),
    ("a guide the README leaves out", "README.md", "[the guide](docs/guide.md),\n[its heading]"
     "(docs/guide.md#axes-in-the-simulations-units),\n[the second x](docs/guide.md#x-1),", "",
     "docs/guide.md is not linked from it"),
]


def write_tree(folder, files):
    for name, text in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)


def self_test():
    failures = 0
    with tempfile.TemporaryDirectory(prefix="kvx-doc-links.") as work:
        clean = os.path.join(work, "clean")
        write_tree(clean, CLEAN)
        faults, _ = check(clean)
        if faults:
            print("check-doc-links --self-test: a clean tree fails:\n  " + "\n  ".join(faults), file=sys.stderr)
            failures += 1
        for number, (name, file, old, new, message) in enumerate(BROKEN):
            files = dict(CLEAN)
            assert old in files[file], name
            files[file] = files[file].replace(old, new, 1)
            tree = os.path.join(work, f"broken-{number}")
            write_tree(tree, files)
            faults, _ = check(tree)
            if not any(message in fault for fault in faults):
                print(f"check-doc-links --self-test: {name}: expected a fault with '{message}', got: {faults}",
                      file=sys.stderr)
                failures += 1
    cases = 1 + len(BROKEN)
    print(f"check-doc-links --self-test: {cases - failures} of {cases} trees checked as expected")
    return 1 if failures else 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    if len(arguments) > 1 or (arguments and arguments[0].startswith("-")):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = arguments[0] if arguments else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    faults, files = check(root)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"check-doc-links: {len(faults)} broken links in {files} files", file=sys.stderr)
        return 1
    print(f"check-doc-links: the links of {files} files resolve")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
