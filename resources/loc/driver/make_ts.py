#!/usr/bin/env python3
"""Writes the driver check's translation sources, one <locale>.ts per locale,
context "DriverCheck": the warnings shown before Play when the video driver or
card falls short of the downloaded rules."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "toolkit"))
from make_ts import write_ts  # noqa: E402  (the writer every area shares)

SOURCES = [
    "We have detected that your video driver may be out of date which may cause performance issues when playing %1.",
    "We have detected that your video driver may be incompatible with %1.",
    "We have detected that your video driver is not compatible with %1.",
    "We have detected that your video card is not supported by %1.",
    "Your system does not meet our minimum recommended specs for %1 and the gameplay experience may be poor.",
    "Do you want to visit the Tavrenik support site for more information?",
    "Operating System",
    ": ",
    "Video Card",
]

TRANSLATIONS = {
    "de_DE": [
        "Ihr Grafiktreiber ist möglicherweise veraltet. Das kann beim Spielen von %1 zu Leistungsproblemen führen.",
        "Ihr Grafiktreiber ist möglicherweise nicht mit %1 kompatibel.",
        "Ihr Grafiktreiber ist nicht mit %1 kompatibel.",
        "Ihre Grafikkarte wird von %1 nicht unterstützt.",
        "Ihr System erfüllt nicht unsere empfohlenen Mindestanforderungen für %1. Das Spielerlebnis kann darunter leiden.",
        "Möchten Sie die Tavrenik-Supportseite besuchen, um mehr zu erfahren?",
        "Betriebssystem", ": ", "Grafikkarte"],
    "es_ES": [
        "Es posible que tu controlador de vídeo esté desactualizado, lo que podría causar problemas de rendimiento al jugar a %1.",
        "Es posible que tu controlador de vídeo no sea compatible con %1.",
        "Tu controlador de vídeo no es compatible con %1.",
        "Tu tarjeta de vídeo no es compatible con %1.",
        "Tu sistema no cumple los requisitos mínimos recomendados para %1 y la experiencia de juego podría verse afectada.",
        "¿Quieres visitar el sitio de soporte de Tavrenik para obtener más información?",
        "Sistema operativo", ": ", "Tarjeta de vídeo"],
    "es_MX": [
        "Es posible que tu controlador de video esté desactualizado, lo que podría causar problemas de rendimiento al jugar %1.",
        "Es posible que tu controlador de video no sea compatible con %1.",
        "Tu controlador de video no es compatible con %1.",
        "Tu tarjeta de video no es compatible con %1.",
        "Tu sistema no cumple con los requisitos mínimos recomendados para %1 y la experiencia de juego podría ser deficiente.",
        "¿Quieres visitar el sitio de soporte de Tavrenik para obtener más información?",
        "Sistema operativo", ": ", "Tarjeta de video"],
    "fr_FR": [
        "Votre pilote graphique semble obsolète, ce qui peut nuire aux performances de %1.",
        "Votre pilote graphique semble incompatible avec %1.",
        "Votre pilote graphique n'est pas compatible avec %1.",
        "Votre carte graphique n'est pas prise en charge par %1.",
        "Votre système ne répond pas à la configuration minimale recommandée pour %1 : l'expérience de jeu risque d'en souffrir.",
        "Voulez-vous consulter le site d'assistance de Tavrenik pour en savoir plus ?",
        "Système d'exploitation", " : ", "Carte graphique"],
    "it_IT": [
        "Il driver video potrebbe non essere aggiornato e causare problemi di prestazioni durante il gioco a %1.",
        "Il driver video potrebbe non essere compatibile con %1.",
        "Il driver video non è compatibile con %1.",
        "La scheda video non è supportata da %1.",
        "Il sistema non soddisfa i requisiti minimi consigliati per %1 e l'esperienza di gioco potrebbe risentirne.",
        "Vuoi visitare il sito di assistenza Tavrenik per maggiori informazioni?",
        "Sistema operativo", ": ", "Scheda video"],
    "ko_KR": [
        "비디오 드라이버가 오래되어 %1 플레이 중 성능 문제가 발생할 수 있습니다.",
        "비디오 드라이버가 %1와(과) 호환되지 않을 수 있습니다.",
        "비디오 드라이버가 %1와(과) 호환되지 않습니다.",
        "%1에서 지원하지 않는 그래픽 카드입니다.",
        "시스템이 %1의 최소 권장 사양을 충족하지 않아 원활한 플레이가 어려울 수 있습니다.",
        "자세한 내용을 보려면 Tavrenik 고객 지원 사이트를 방문하시겠습니까?",
        "운영 체제", ": ", "그래픽 카드"],
    "pl_PL": [
        "Sterownik karty graficznej może być nieaktualny, co może obniżyć wydajność podczas gry w %1.",
        "Sterownik karty graficznej może być niezgodny z %1.",
        "Sterownik karty graficznej nie jest zgodny z %1.",
        "Karta graficzna nie jest obsługiwana przez %1.",
        "Twój system nie spełnia minimalnych zalecanych wymagań %1, więc gra może działać słabo.",
        "Czy chcesz odwiedzić stronę pomocy technicznej Tavrenik, aby dowiedzieć się więcej?",
        "System operacyjny", ": ", "Karta graficzna"],
    "pt_BR": [
        "Seu driver de vídeo pode estar desatualizado, o que pode causar problemas de desempenho ao jogar %1.",
        "Seu driver de vídeo pode ser incompatível com %1.",
        "Seu driver de vídeo não é compatível com %1.",
        "Sua placa de vídeo não é suportada por %1.",
        "Seu sistema não atende aos requisitos mínimos recomendados para %1 e a experiência de jogo pode ser ruim.",
        "Deseja visitar o site de suporte da Tavrenik para mais informações?",
        "Sistema operacional", ": ", "Placa de vídeo"],
    "ru_RU": [
        "Возможно, ваш видеодрайвер устарел, из-за чего в %1 могут возникнуть проблемы с производительностью.",
        "Возможно, ваш видеодрайвер несовместим с %1.",
        "Ваш видеодрайвер несовместим с %1.",
        "Ваша видеокарта не поддерживается %1.",
        "Ваша система не соответствует минимальным рекомендуемым требованиям %1, игра может работать плохо.",
        "Хотите перейти на сайт поддержки Tavrenik, чтобы узнать больше?",
        "Операционная система", ": ", "Видеокарта"],
    "tr_TR": [
        "Ekran kartı sürücünüz güncel olmayabilir; bu durum %1 oynarken performans sorunlarına yol açabilir.",
        "Ekran kartı sürücünüz %1 ile uyumsuz olabilir.",
        "Ekran kartı sürücünüz %1 ile uyumlu değil.",
        "Ekran kartınız %1 tarafından desteklenmiyor.",
        "Sisteminiz %1 için önerilen en düşük gereksinimleri karşılamıyor; oyun deneyimi zayıf olabilir.",
        "Daha fazla bilgi için Tavrenik destek sitesini ziyaret etmek ister misiniz?",
        "İşletim Sistemi", ": ", "Ekran Kartı"],
    "zh_CN": [
        "您的显卡驱动程序可能已过期，运行 %1 时可能出现性能问题。",
        "您的显卡驱动程序可能与 %1 不兼容。",
        "您的显卡驱动程序与 %1 不兼容。",
        "%1 不支持您的显卡。",
        "您的系统未达到 %1 的最低推荐配置，游戏体验可能较差。",
        "是否访问 Tavrenik 支持网站以了解更多信息？",
        "操作系统", "：", "显卡"],
    "zh_TW": [
        "您的顯示卡驅動程式可能已過時，執行 %1 時可能發生效能問題。",
        "您的顯示卡驅動程式可能與 %1 不相容。",
        "您的顯示卡驅動程式與 %1 不相容。",
        "%1 不支援您的顯示卡。",
        "您的系統未達 %1 的最低建議規格，遊戲體驗可能不佳。",
        "是否前往 Tavrenik 支援網站以取得更多資訊？",
        "作業系統", "：", "顯示卡"],
}
for english in ("en_US", "en_GB", "en_SG"):
    TRANSLATIONS[english] = list(SOURCES)


def write(locale, texts):
    assert len(texts) == len(SOURCES), locale
    for source, text in zip(SOURCES, texts):
        assert ("%1" in source) == ("%1" in text), (locale, source)
    write_ts(os.path.join(HERE, locale + ".ts"), locale, {"DriverCheck": list(zip(SOURCES, texts))})


for locale, texts in sorted(TRANSLATIONS.items()):
    write(locale, texts)
