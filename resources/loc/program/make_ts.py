#!/usr/bin/env python3
"""Writes the launcher program's translation sources, one <locale>.ts per
locale, context "Ostrane::UIController": the texts the UI controller shows
itself."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "toolkit"))
from make_ts import write_ts  # noqa: E402  (the writer every area shares)
CONTEXT = "Ostrane::UIController"

SOURCES = [
    "Failed to launch the game.",
]

TRANSLATIONS = {
    "de_DE": ["Das Spiel konnte nicht gestartet werden."],
    "es_ES": ["No se ha podido iniciar el juego."],
    "es_MX": ["No se pudo iniciar el juego."],
    "fr_FR": ["Impossible de lancer le jeu."],
    "it_IT": ["Impossibile avviare il gioco."],
    "ko_KR": ["게임을 실행하지 못했습니다."],
    "pl_PL": ["Nie udało się uruchomić gry."],
    "pt_BR": ["Não foi possível iniciar o jogo."],
    "ru_RU": ["Не удалось запустить игру."],
    "tr_TR": ["Oyun başlatılamadı."],
    "zh_CN": ["无法启动游戏。"],
    "zh_TW": ["無法啟動遊戲。"],
}
for english in ("en_US", "en_GB", "en_SG"):
    TRANSLATIONS[english] = list(SOURCES)


def write(locale, texts):
    assert len(texts) == len(SOURCES), locale
    for source, text in zip(SOURCES, texts):
        assert ("%1" in source) == ("%1" in text), (locale, source)
    write_ts(os.path.join(HERE, locale + ".ts"), locale, {CONTEXT: list(zip(SOURCES, texts))})


for locale, texts in sorted(TRANSLATIONS.items()):
    write(locale, texts)
