#!/usr/bin/env python3
"""Writes the seed corpus of the core's fuzz targets: valid UTF-8 texts and
Content-Length header values."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
seeds = {
    "ascii": "Games/Install/readme.txt",
    "latin": "Café Ñandú",
    "cjk": "游戏安装",
    "emoji": "save \U0001F3AE slot",
    "empty": "",
}
os.makedirs(os.path.join(HERE, "corpus", "utf8"), exist_ok=True)
for name, text in seeds.items():
    with open(os.path.join(HERE, "corpus", "utf8", name), "wb") as f:
        f.write(text.encode("utf-8"))

lengths = {
    "zero": "0",
    "small": "1024",
    "blanks": " 65536 \r\n",
    "largest": "18446744073709551615",
}
os.makedirs(os.path.join(HERE, "corpus", "content_length"), exist_ok=True)
for name, text in lengths.items():
    with open(os.path.join(HERE, "corpus", "content_length", name), "wb") as f:
        f.write(text.encode("ascii"))
