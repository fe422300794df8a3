#!/usr/bin/env python3
"""Lists the texts the launcher translates that have no entry in any catalogue
under resources/loc: those of the code (tr, QCoreApplication::translate and
the QT_TR*_NOOP marks in Source/, backend/ and engine/) and of the Designer
forms (resources/skin/forms, resources/external), as lupdate finds them, by
context. A text asked with a disambiguation is also found by its entry
without one, as QTranslator falls back to it, except for "allcaps": a locale
gives its own capitals only through an "allcaps" entry. The en_US catalogues
stand for all locales (the catalogue test holds every locale to en_US's
messages). Exits 1 when a text has no entry. Run: python3 resources/loc/code_texts.py [--lupdate PATH]"""
import argparse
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


def asked_texts(lupdate):
    folders = [os.path.join(ROOT, *f) for f in (("Source",), ("backend",), ("engine",),
                                                ("resources", "skin", "forms"), ("resources", "external"))]
    with tempfile.TemporaryDirectory() as scratch:
        extracted = os.path.join(scratch, "code.ts")
        subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "none", "-I", ROOT,
                        "-I", os.path.join(ROOT, "Source"), "-I", os.path.join(ROOT, "Shared")] + folders +
                       ["-ts", extracted], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return keys(extracted)


def missing_texts(asked, have):
    def held(key):
        context, source, comment = key
        return key in have or (comment != "allcaps" and (context, source, "") in have)
    return sorted(key for key in asked if not held(key))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", default="lupdate")
    args = parser.parse_args()
    asked = asked_texts(args.lupdate)
    if not asked:
        print("lupdate found no translated text at all")
        return 1
    have = set()
    for path in glob.glob(os.path.join(HERE, "en_US.ts")) + glob.glob(os.path.join(HERE, "*", "en_US.ts")):
        have |= keys(path)
    missing = missing_texts(asked, have)
    for context, source, comment in missing:
        print("%s: %r%s has no catalogue entry" % (context, source, " (%s)" % comment if comment else ""))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
