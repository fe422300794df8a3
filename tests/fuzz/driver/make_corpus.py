#!/usr/bin/env python3
"""Writes the seed corpus of the driver-rules fuzz target: valid rules files."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
seeds = {
    "out_of_date": "WIN32:VIDEO:DRIVER:10DE:8.17.12-|DRIVER_OUT_OF_DATE|https://support.example/nv\n",
    "memory": "WIN32:VIDEO:RAM:*:0_255|POOR_PERFORMANCE|https://support.example/ram\n",
    "mixed": ("WIN32:VIDEO:DEVICE:1002:1235|HARDWARE_UNSUPPORTED|https://support.example/card\r\n"
              "WIN32:VIDEO:SHADER_MODEL:*:2.0-|DRIVER_INCOMPATIBLE|https://support.example/shader\r\n"
              "OSX:VIDEO:RENDERER:*:0*|GOOD|x\n"),
}
folder = os.path.join(HERE, "corpus", "rules")
os.makedirs(folder, exist_ok=True)
for name, text in seeds.items():
    with open(os.path.join(folder, name), "w", newline="") as f:
        f.write(text)
