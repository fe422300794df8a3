#!/usr/bin/env python3
"""Writes the seed corpus of the engine's fuzz targets: agent answers of every
kind the launcher reads, and version quads."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

answers = {
    "agent_state": {"state": 1003, "progress": 42.5, "error": 0, "error_message": "", "authorization": "tok-1"},
    "install_progress": {
        "state": 1003, "progress": 12.0, "error": 0, "playable": False, "error_message": "",
        "thresholds": [20, 50, 100], "download_current": [1000, 0, 0], "download_total": [5000, 9000, 12000],
        "update_current": [0, 0, 0], "update_total": [5000, 9000, 12000]},
    "requirements": {
        "state": 1201, "progress": 0, "error": 907, "playable": False, "error_message": "below minimum",
        "thresholds": [], "download_current": [], "download_total": [], "update_current": [],
        "update_total": [], "system_requirements": {"os": "Windows XP SP2", "memory": "1 GB"}},
    "install_form": {"form": {
        "game_dir": {"required_space": 7340032000, "error": 0, "warning": 0, "default": "C:/Games",
                     "dirname": "Morvek III", "game_dir": ""},
        "language": {"default": ["enUS"], "list": ["enUS", "deDE", "frFR"], "language": ["enUS"]}}},
    "install_error": {"error": 409},
    "tome_path": {"form": {"tome_path": {"error": 807, "tome_path": "E:/Installer Tome 1.vsa"}}},
    "statistics": {"morvek3": {
        "total": 1000000, "completed": 0.25, "downloaded": 250000, "download_rate": 4096,
        "local_address": "192.168.0.2", "public_address": "203.0.113.9", "p2p_download": 1000,
        "p2p_download_rate": 10, "direct_download": 249000, "direct_download_rate": 4086, "uploaded": 500,
        "upload_rate": 5}},
    "download_rate": {"morvek3": {"download_rate": 65536}},
    "options": {"p2penable": True, "ignorespeedtest": False, "backfillwhileplaying": True,
                "backfillafterquitting": True},
    "presence": {"current_version": 11503, "install_dir": "C:/Games/Morvek III"},
    "launch_conflict": {"conflict_uri": "/gamesession/morvek3", "error": 911},
    "launcher_update": {"state": 1004, "error": 0, "progress": 100, "critical_update": True,
                        "update_applied": True},
    "launcher_record": {"patch_url": "http://127.0.0.1:9000/patch"},
    "folder_check": {"error": 401, "file": "C:/Games/Morvek III"},
    "empty": {},
}

quads = {
    "plain": "1.2.3.4",
    "driver": "8.17.12.9573",
    "zeros": "0.0.0.0",
    "large": "2147483647.0.0.1",
    "three": "1.2.3",
    "negative": "1.-2.3.4",
    "trailing": "1.2.3.4abc",
}


def write(folder, name, text):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(text.encode("utf-8"))


for name, answer in answers.items():
    write("agent_answer", name, json.dumps(answer, indent=1))
for name, text in quads.items():
    write("quad", name, text)


def record(op, completed=0, code_pick=0, text=b""):
    """One result record of the flow-dispatch target: kind, op, the current
    game's uid, then the base fields (code, completed flag, message)."""
    return bytes([100, op, 1, code_pick, completed, len(text)]) + text


flows = {
    "launcher_course": bytes([0]) + record(13, 0, 0, b"http://v/") + record(15, 1) + record(2, 1)
    + bytes([5, 5]) + record(10, 1) + bytes([1, 1]) + record(20, 1),
    "installer_course": bytes([1]) + record(13, 0, 0, b"http://v/") + record(15, 0) + record(14, 0, 0, b"http://b/")
    + bytes([0, 0]) + record(5, 1) + record(9, 1),
    "errors": bytes([0]) + bytes([45, 20, 1, 3, 4, 0]) + bytes([52, 7, 1]) + record(20, 0, 17, b"/install/x"),
    "exit": bytes([0, 4, 4]),
}
for name, data in flows.items():
    path = os.path.join(HERE, "corpus", "flow_dispatch")
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)
