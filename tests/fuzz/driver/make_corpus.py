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
adapters = {
    "one": "[adapter]\nvendor=10DE\ndevice=2204\ndriver=nvidia\nversion=535.104.5.0\n"
           "description=Card \"X\"\ndevicename=card0\nmemory=8192\nwidth=1920\nheight=1080\nshader=3.0\n",
    "two": "[adapter]\r\nvendor=1002\r\ndevice=73bf\r\nidentified=0\r\n[adapter]\r\nvendor=8086\r\n"
           "driver=i915\r\nversion=1.6\r\n",
}
adapter_folder = os.path.join(HERE, "corpus", "adapters")
os.makedirs(adapter_folder, exist_ok=True)
for name, text in adapters.items():
    with open(os.path.join(adapter_folder, name), "w", newline="") as f:
        f.write(text)
for name, text in seeds.items():
    with open(os.path.join(folder, name), "w", newline="") as f:
        f.write(text)
