#!/usr/bin/env python3
"""Lists the texts the launcher translates that have no entry in any catalogue
under resources/loc: those of the code (tr, QCoreApplication::translate and
the QT_TR*_NOOP marks in Source/, backend/ and engine/) and of the Designer
forms (resources/skin/forms, resources/external), as lupdate finds them, by
context. Exits 1 when there is one. Run: python3 resources/loc/code_texts.py"""
import glob
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def keys(path):
    found = set()
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            found.add((name, message.findtext("source"), message.findtext("comment") or ""))
    return found


def main():
    with tempfile.TemporaryDirectory() as scratch:
        extracted = os.path.join(scratch, "code.ts")
        subprocess.run(["lupdate", "-silent", "-no-obsolete", "-locations", "none", "-I", ROOT,
                        "-I", os.path.join(ROOT, "Source"), "-I", os.path.join(ROOT, "Shared"),
                        os.path.join(ROOT, "Source"), os.path.join(ROOT, "backend"),
                        os.path.join(ROOT, "engine"), os.path.join(ROOT, "resources", "skin", "forms"),
                        os.path.join(ROOT, "resources", "external"), "-ts", extracted],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        asked = keys(extracted)
    have = set()
    for path in glob.glob(os.path.join(HERE, "en_US.ts")) + glob.glob(os.path.join(HERE, "*", "en_US.ts")):
        have |= keys(path)
    missing = sorted(asked - have)
    for context, source, comment in missing:
        print("%s: %r%s" % (context, source, " (%s)" % comment if comment else ""))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
