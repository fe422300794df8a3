#!/usr/bin/env python3
"""Writes the seed corpus of the agent-link fuzz targets: probe answers and
override files, version service answers, and agent answers (one file per
answer; an agent answer seed starts with a line "<op> <status>")."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data.encode("utf-8"))


write("probe_scanners", "probe", '{\n "version": "1.0.0.1",\n "pid": 4321,\n "authorization": '
      '"0123456789abcdef0123456789abcdef",\n "state": 1004\n}')
write("probe_scanners", "compact", '{"version":"1","pid":7,"authorization":"abc"}')
write("probe_scanners", "override", "agentdir=/opt/agent\r\nvnetdir=/opt/vnet\r\n")

write("version_answer", "product", '<version program="bz4"><record program="Vnet" component="Win" '
      'version="1"></record><record program="bz4" component="Win" version="1">http://127.0.0.1:8080/data/'
      '</record></version>')
write("version_answer", "empty_record", '<version program="bz4"><record program="bz4" component="Win" />'
      '</version>')

agent_answers = {
    "state": (2, 200, '{"state": 1004, "progress": 100, "error": 0, "error_message": ""}'),
    "token": (1, 200, '{"version": "1", "pid": 5, "authorization": "abc"}'),
    "form": (6, 200, '{"form": {"game_dir": {"required_space": 100, "default": "/g", "dirname": "G", '
                     '"game_dir": "", "error": 0, "warning": 0}, "language": {"default": ["enUS"], '
                     '"list": ["enUS", "deDE"], "language": []}, "tome_path": {"error": 0, "tome_path": "/t"}}}'),
    "form_error": (5, 409, '{"error": 903}'),
    "progress": (9, 200, '{"state": 1001, "progress": 40, "error": 0, "playable": false, "error_message": "", '
                         '"thresholds": [10, 50, 100], "download_current": [10, 5, 0], '
                         '"download_total": [10, 40, 50], "update_current": [10, 5, 0], '
                         '"update_total": [10, 40, 50]}'),
    "progress_907": (10, 200, '{"state": 1003, "progress": 40, "error": 907, "playable": true, '
                              '"error_message": "", "thresholds": [], "download_current": [], '
                              '"download_total": [], "update_current": [], "update_total": [], '
                              '"system_requirements": {"os": "newer"}}'),
    "download": (27, 200, '{"game1": {"total": 100, "completed": 0.5, "downloaded": 50, "download_rate": 10, '
                          '"local_address": "127.0.0.1", "public_address": "1.2.3.4", "p2p_download": 0, '
                          '"p2p_download_rate": 0, "direct_download": 50, "direct_download_rate": 10, '
                          '"uploaded": 0, "upload_rate": 0}}'),
    "launcher": (13, 200, '{"patch_url": "http://127.0.0.1:1/version"}'),
    "presence": (15, 200, '{"current_version": 3, "install_dir": "/g"}'),
    "folder": (16, 400, '{"error": 800, "file": "/g"}'),
    "update": (19, 409, '{"error": 0, "conflict_uri": "/gamesession/game1"}'),
    "launch": (20, 409, '{"error": 12, "conflict_uri": "/install/game1"}'),
    "options": (28, 200, '{"p2penable": true, "ignorespeedtest": false, "backfillwhileplaying": true, '
                         '"backfillafterquitting": true}'),
    "client": (31, 200, '{"state": 1004, "error": 0, "progress": 100, "critical_update": true, '
                        '"update_applied": true}'),
}
for name, (op, status, body) in agent_answers.items():
    write("agent_answers", name, "%d %d\n%s" % (op, status, body))

# Stand-in agent scenarios: the default one, and small ones with faults, an
# update, and a product another installer puts in place.
with open(os.path.join(HERE, "..", "..", "..", "tools", "agent", "scenarios", "default.json"), encoding="utf-8") as f:
    write("agent_scenario", "default", f.read())
write("agent_scenario", "faults", '{"faults": [{"method": "GET", "path": "agent", "kind": "delay", "delay_ms": 5}, '
      '{"path": "install", "kind": "status", "status": 302, "location": "http://127.0.0.1/"}]}')
write("agent_scenario", "elsewhere", '{"products": {"p1": {"name": "P", "installed_elsewhere_after": 1, '
      '"installed_tome_path_error": 807}}}')
write("agent_scenario", "empty", "{}")
write("agent_scenario", "huge_size", '{"products": {"p1": {"name": "P", "install": {"stages": '
      '[{"size": 5242e88, "speed": 10}]}}}}')
