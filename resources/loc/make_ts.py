#!/usr/bin/env python3
"""Writes the launcher's translation sources, one <locale>.ts per locale.

en_US holds every message with its English text. The other locales carry the
source texts until they are translated, except the product links, whose
per-locale addresses are derived here from the base addresses in
backend/ProductLinks.h. Messages that a translator has finished in an existing
.ts file are kept, and so are the contexts that other parts of the launcher
add to these files."""
import os
import re
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

LOCALES = ["de_DE", "en_GB", "en_SG", "en_US", "es_ES", "es_MX", "fr_FR", "it_IT",
           "ko_KR", "pl_PL", "pt_BR", "ru_RU", "tr_TR", "zh_CN", "zh_TW"]


def base_addresses():
    text = open(os.path.join(ROOT, "backend", "ProductLinks.h")).read()
    found = dict(re.findall(r'(k_\w+Base)\[\]\s*=\s*"([^"]*)"', text))
    return found["k_webRedirectBase"], found["k_versionServerBase"], found["k_supportServerBase"]


def link_messages():
    web, version, support = base_addresses()
    pages = ["systemrequirements", "patchnotes", "news", "manual", "support", "forum",
             "community", "test/download", "parental-controls"]
    products = [("LinkZ4", "/Z4/enUS/launcher/", "/update/z4-video-enUS.txt", True),
                ("LinkOV2", "/OV2/enUS/launcher/", "/update/ov2-video-enUS.txt", False),
                ("LinkKex", "/Kex/enUS/launcher/", "/update/Kex-video-enUS.txt", False)]
    contexts = {}
    for context, folder, video, news in products:
        messages = []
        for index, page in enumerate(pages):
            if index in (1, 2) and not news:
                continue
            messages.append((web + folder + page, True))
        messages.append((version + video, False))
        messages.append((support + "/support/index.xml", False))
        contexts[context] = messages
    return contexts


MIN_SPEC = {
    "MinSpecOV2": ["2GB System Memory", "Windows Vista Service Pack 1", "Windows XP Service Pack 3",
                   "2.6GHz Pentium 4 or equivalent AMD Athlon processor", "1.5GB System Memory",
                   "1GB System Memory", "Orvalith II requires a newer operating system to run."],
    "MinSpecZ4": ["2GB System Memory", "Windows Vista Service Pack 1", "Windows XP Service Pack 3",
                  "Pentium D 2.8GHz or AMD Athlon 64 X2 4400+", "1.5GB System Memory",
                  "1GB System Memory", "Morvek III requires a newer operating system to run."],
    "MinSpecKex": ["1GB System Memory", "Windows Vista Service Pack 1", "Windows XP Service Pack 3",
                   "1.6GHz Processor Speed", "1GB System Memory", "512MB System Memory",
                   "World of Kelvast requires a newer operating system to run."],
}

PLAIN = {
    "ProductOV2": ["Orvalith II"],
    "ProductZ4": ["Morvek III", "Morvek III Beta"],
    "ProductKex": ["World of Kelvast"],
    "Sizes": [" Bytes", "KB", "MB", "GB"],
    "OstraneCommon": ["Tavrenik Launcher"],
    "Ostrane::MainWindow": ["Please run the game launcher from your game directory.",
                            "Product code ( %1 ) not recognized."],
}


def existing_translations(path):
    """Finished translations already in a .ts file, by (context, source)."""
    kept = {}
    if not os.path.exists(path):
        return kept
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is not None and translation.get("type") is None and translation.text:
                kept[(name, message.findtext("source"))] = translation.text
    return kept


def foreign_contexts(path, ours):
    """Contexts of an existing .ts file that this script does not write, as XML text."""
    if not os.path.exists(path):
        return []
    kept = []
    for context in ET.parse(path).getroot().iter("context"):
        if context.findtext("name") not in ours:
            kept.append(ET.tostring(context, encoding="unicode").rstrip())
    return kept


def write(locale):
    path = os.path.join(HERE, locale + ".ts")
    kept = existing_translations(path) if locale != "en_US" else {}
    four = locale.replace("_", "")
    contexts = {}
    for name, texts in {**PLAIN, **MIN_SPEC}.items():
        # A text used for two keys of one context is one message.
        contexts[name] = [(t, t) for t in dict.fromkeys(texts)]
    for name, messages in link_messages().items():
        contexts[name] = [(source, source.replace("/enUS/", "/%s/" % four) if localised else source)
                          for source, localised in messages]
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
           '<TS version="2.1" language="%s">' % locale]
    for name in sorted(contexts):
        out.append("<context>")
        out.append("    <name>%s</name>" % escape(name))
        for source, translation in contexts[name]:
            translation = kept.get((name, source), translation)
            out.append("    <message>")
            out.append("        <source>%s</source>" % escape(source))
            out.append("        <translation>%s</translation>" % escape(translation))
            out.append("    </message>")
        out.append("</context>")
    out.extend(foreign_contexts(path, contexts))
    out.append("</TS>")
    open(path, "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    for loc in LOCALES:
        write(loc)
    sys.exit(0)
