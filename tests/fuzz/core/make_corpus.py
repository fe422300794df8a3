#!/usr/bin/env python3
"""Writes the seed corpus of the core's fuzz targets: valid UTF-8 texts and
Content-Length header values."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write_seeds(folder, seeds):
    os.makedirs(os.path.join(HERE, "corpus", folder), exist_ok=True)
    for name, text in seeds.items():
        with open(os.path.join(HERE, "corpus", folder, name), "wb") as f:
            f.write(text.encode("utf-8"))


write_seeds("utf8", {
    "ascii": "Games/Install/readme.txt",
    "latin": "Café Ñandú",
    "cjk": "游戏安装",
    "emoji": "save \U0001F3AE slot",
    "empty": "",
})
write_seeds("content_length", {
    "zero": "0",
    "small": "1024",
    "blanks": " 65536 \r\n",
    "largest": "18446744073709551615",
})
