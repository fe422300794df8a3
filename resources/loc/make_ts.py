#!/usr/bin/env python3
"""Writes the launcher basics' translation sources, one <locale>.ts per locale.

This script is where the basics are translated: the product titles, the
minimum-requirement texts, the size units, the launcher's name, and the main
window's menus, prompt and product-code errors, with one column per locale
below. The product links are derived from the base addresses in backend/ProductLinks.h, each
locale's with its own four-letter folder. Contexts that other parts of the
launcher added to an existing .ts file are kept as they stand."""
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
                            "Product code ( %1 ) not recognized.",
                            # The menus and the prompt of the main window.
                            "Options", "Reset Game Preferences", "Downloader Preferences", "Parental Controls",
                            "Download Public Test", "Play Public Test", "Info", "Downloader Connection Info",
                            "Community Website", "Forums", "Help", "Technical Support",
                            "Are you sure you want to reset all game preferences?"],
}

# The product titles are names and read the same in every locale.
PRODUCT_TITLES = ["Orvalith II", "Morvek III", "Morvek III Beta", "World of Kelvast"]

# Translations by source text, one column per locale in this order; es_MX and
# pt_BR have their own column because their wording differs from Spain's.
COLUMNS = ["de_DE", "es_ES", "es_MX", "fr_FR", "it_IT", "ko_KR", "pl_PL", "pt_BR", "ru_RU", "tr_TR",
           "zh_CN", "zh_TW"]
TEXTS = {}


def add(source, *translations):
    assert len(translations) == len(COLUMNS), source
    TEXTS[source] = dict(zip(COLUMNS, translations))


add(" Bytes", " Byte", " bytes", " bytes", " octets", " byte", " 바이트", " bajtów", " bytes", " байт", " bayt",
    " 字节", " 位元組")
# KB, MB and GB are the international unit symbols in most locales.
add("KB", "KB", "KB", "KB", "Ko", "KB", "KB", "KB", "KB", "КБ", "KB", "KB", "KB")
add("MB", "MB", "MB", "MB", "Mo", "MB", "MB", "MB", "MB", "МБ", "MB", "MB", "MB")
add("GB", "GB", "GB", "GB", "Go", "GB", "GB", "GB", "GB", "ГБ", "GB", "GB", "GB")
add("Tavrenik Launcher", "Tavrenik-Launcher", "Lanzador de Tavrenik", "Lanzador de Tavrenik", "Lanceur Tavrenik",
    "Launcher di Tavrenik", "Tavrenik 런처", "Launcher Tavrenik", "Iniciador da Tavrenik",
    "Программа запуска Tavrenik", "Tavrenik Başlatıcısı", "Tavrenik 启动器", "Tavrenik 啟動器")
add("Please run the game launcher from your game directory.",
    "Bitte starten Sie den Launcher aus dem Ordner Ihres Spiels.",
    "Abre el lanzador desde la carpeta del juego.",
    "Abre el lanzador desde la carpeta de tu juego.",
    "Veuillez démarrer le lanceur depuis le dossier de votre jeu.",
    "Avvia il launcher dalla cartella del gioco.",
    "게임 폴더에서 게임 런처를 실행해 주세요.",
    "Uruchom launcher z folderu gry.",
    "Abra o iniciador a partir da pasta do jogo.",
    "Запустите программу запуска из папки игры.",
    "Lütfen oyun başlatıcısını oyunun klasöründen çalıştırın.",
    "请从游戏所在的文件夹运行游戏启动器。",
    "請從遊戲所在的資料夾執行遊戲啟動器。")
add("Product code ( %1 ) not recognized.",
    "Der Produktcode ( %1 ) ist unbekannt.",
    "No se reconoce el código de producto ( %1 ).",
    "No se reconoce el código de producto ( %1 ).",
    "Code produit ( %1 ) inconnu.",
    "Codice prodotto ( %1 ) non riconosciuto.",
    "제품 코드( %1 )를 인식할 수 없습니다.",
    "Nieznany kod produktu ( %1 ).",
    "Código de produto ( %1 ) não reconhecido.",
    "Код продукта ( %1 ) не распознан.",
    "Ürün kodu ( %1 ) tanınmadı.",
    "无法识别产品代码（%1）。",
    "無法辨識產品代碼（%1）。")

# The main window's menus, named as the window toolkit's dialogs and buttons
# name the same things.
add("Options", "Optionen", "Opciones", "Opciones", "Options", "Opzioni", "옵션", "Opcje", "Opções", "Настройки",
    "Seçenekler", "选项", "選項")
add("Reset Game Preferences", "Spieleinstellungen zurücksetzen", "Restablecer preferencias del juego",
    "Restablecer preferencias del juego", "Réinitialiser les préférences du jeu", "Ripristina preferenze di gioco",
    "게임 설정 초기화", "Zresetuj ustawienia gry", "Redefinir preferências do jogo", "Сбросить настройки игры",
    "Oyun Tercihlerini Sıfırla", "重置游戏设置", "重設遊戲設定")
add("Downloader Preferences", "Download-Einstellungen", "Preferencias de descarga", "Preferencias de descarga",
    "Préférences de téléchargement", "Preferenze di download", "다운로드 설정", "Ustawienia pobierania",
    "Preferências de download", "Настройки загрузки", "İndirme Tercihleri", "下载设置", "下載設定")
add("Parental Controls", "Jugendschutz", "Control parental", "Control parental", "Contrôle parental",
    "Controllo genitori", "자녀 보호 설정", "Kontrola rodzicielska", "Controle dos pais", "Родительский контроль",
    "Ebeveyn Denetimi", "家长控制", "家長監護")
add("Download Public Test", "Öffentlichen Test herunterladen", "Descargar la prueba pública",
    "Descargar la prueba pública", "Télécharger le test public", "Scarica il test pubblico", "공개 테스트 다운로드",
    "Pobierz test publiczny", "Baixar o teste público", "Скачать открытый тест", "Genel Testi İndir", "下载公开测试版",
    "下載公開測試版")
add("Play Public Test", "Öffentlichen Test spielen", "Jugar a la prueba pública", "Jugar la prueba pública",
    "Jouer au test public", "Gioca al test pubblico", "공개 테스트 플레이", "Graj w test publiczny",
    "Jogar o teste público", "Играть в открытый тест", "Genel Testi Oyna", "游玩公开测试版", "遊玩公開測試版")
add("Info", "Infos", "Información", "Información", "Infos", "Informazioni", "정보", "Informacje", "Informações",
    "Инфо", "Bilgi", "信息", "資訊")
add("Downloader Connection Info", "Verbindungsdaten des Downloads", "Información de conexión de la descarga",
    "Información de conexión de la descarga", "Informations de connexion du téléchargement",
    "Informazioni di connessione del download", "다운로드 연결 정보", "Informacje o połączeniu pobierania",
    "Informações de conexão do download", "Сведения о подключении загрузки", "İndirme Bağlantı Bilgileri",
    "下载连接信息", "下載連線資訊")
add("Community Website", "Community-Website", "Sitio web de la comunidad", "Sitio web de la comunidad",
    "Site de la communauté", "Sito della community", "커뮤니티 웹사이트", "Strona społeczności", "Site da comunidade",
    "Сайт сообщества", "Topluluk Web Sitesi", "社区网站", "社群網站")
add("Forums", "Foren", "Foros", "Foros", "Forums", "Forum", "포럼", "Forum", "Fóruns", "Форумы", "Forumlar", "论坛",
    "論壇")
add("Help", "Hilfe", "Ayuda", "Ayuda", "Aide", "Aiuto", "도움말", "Pomoc", "Ajuda", "Помощь", "Yardım", "帮助", "說明")
add("Technical Support", "Technischer Support", "Soporte técnico", "Soporte técnico", "Assistance technique",
    "Assistenza tecnica", "기술 지원", "Pomoc techniczna", "Suporte técnico", "Техническая поддержка",
    "Teknik Destek", "技术支持", "技術支援")
add("Are you sure you want to reset all game preferences?",
    "Möchten Sie wirklich alle Spieleinstellungen zurücksetzen?",
    "¿Seguro que quieres restablecer todas las preferencias del juego?",
    "¿Seguro que quieres restablecer todas las preferencias del juego?",
    "Voulez-vous vraiment réinitialiser toutes les préférences du jeu ?",
    "Vuoi davvero ripristinare tutte le preferenze di gioco?",
    "모든 게임 설정을 초기화하시겠습니까?",
    "Czy na pewno chcesz zresetować wszystkie ustawienia gry?",
    "Tem certeza de que deseja redefinir todas as preferências do jogo?",
    "Вы действительно хотите сбросить все настройки игры?",
    "Tüm oyun tercihlerini sıfırlamak istediğinizden emin misiniz?",
    "确定要重置所有游戏设置吗？",
    "確定要重設所有遊戲設定嗎？")


def memory(amount, unit):
    """One "<amount> System Memory" text in every column (decimal commas where the locale writes them)."""
    comma = amount.replace(".", ",")
    ru_unit = {"GB": "ГБ", "MB": "МБ"}[unit]
    fr_unit = {"GB": "Go", "MB": "Mo"}[unit]
    add("%s%s System Memory" % (amount, unit),
        "%s %s Arbeitsspeicher" % (comma, unit),
        "%s %s de memoria del sistema" % (comma, unit),
        "%s %s de memoria del sistema" % (amount, unit),
        "%s %s de mémoire vive" % (comma, fr_unit),
        "%s %s di memoria di sistema" % (comma, unit),
        "시스템 메모리 %s%s" % (amount, unit),
        "%s %s pamięci RAM" % (comma, unit),
        "%s %s de memória do sistema" % (comma, unit),
        "%s %s оперативной памяти" % (comma, ru_unit),
        "%s %s sistem belleği" % (comma, unit),
        "%s%s 系统内存" % (amount, unit),
        "%s%s 系統記憶體" % (amount, unit))


for amount, unit in (("2", "GB"), ("1.5", "GB"), ("1", "GB"), ("512", "MB")):
    memory(amount, unit)


def service_pack(system, number):
    add("Windows %s Service Pack %s" % (system, number),
        "Windows %s mit Service Pack %s" % (system, number),
        "Windows %s con Service Pack %s" % (system, number),
        "Windows %s con Service Pack %s" % (system, number),
        "Windows %s avec le Service Pack %s" % (system, number),
        "Windows %s con Service Pack %s" % (system, number),
        "Windows %s 서비스 팩 %s" % (system, number),
        "Windows %s z dodatkiem Service Pack %s" % (system, number),
        "Windows %s com Service Pack %s" % (system, number),
        "Windows %s с пакетом обновления %s" % (system, number),
        "Windows %s Hizmet Paketi %s" % (system, number),
        "Windows %s 服务包 %s" % (system, number),
        "Windows %s 服務套件 %s" % (system, number))


service_pack("Vista", "1")
service_pack("XP", "3")

add("2.6GHz Pentium 4 or equivalent AMD Athlon processor",
    "Pentium 4 mit 2,6 GHz oder gleichwertiger AMD-Athlon-Prozessor",
    "Pentium 4 a 2,6 GHz o procesador AMD Athlon equivalente",
    "Pentium 4 a 2.6 GHz o procesador AMD Athlon equivalente",
    "Pentium 4 à 2,6 GHz ou processeur AMD Athlon équivalent",
    "Pentium 4 a 2,6 GHz o processore AMD Athlon equivalente",
    "2.6GHz 펜티엄 4 또는 동급 AMD 애슬론 프로세서",
    "Pentium 4 2,6 GHz lub równorzędny procesor AMD Athlon",
    "Pentium 4 de 2,6 GHz ou processador AMD Athlon equivalente",
    "Pentium 4 с частотой 2,6 ГГц или аналогичный процессор AMD Athlon",
    "2,6 GHz Pentium 4 veya dengi bir AMD Athlon işlemci",
    "2.6GHz Pentium 4 或同级 AMD Athlon 处理器",
    "2.6GHz Pentium 4 或同級 AMD Athlon 處理器")
add("Pentium D 2.8GHz or AMD Athlon 64 X2 4400+",
    "Pentium D mit 2,8 GHz oder AMD Athlon 64 X2 4400+",
    "Pentium D a 2,8 GHz o AMD Athlon 64 X2 4400+",
    "Pentium D a 2.8 GHz o AMD Athlon 64 X2 4400+",
    "Pentium D à 2,8 GHz ou AMD Athlon 64 X2 4400+",
    "Pentium D a 2,8 GHz o AMD Athlon 64 X2 4400+",
    "펜티엄 D 2.8GHz 또는 AMD 애슬론 64 X2 4400+",
    "Pentium D 2,8 GHz lub AMD Athlon 64 X2 4400+",
    "Pentium D de 2,8 GHz ou AMD Athlon 64 X2 4400+",
    "Pentium D 2,8 ГГц или AMD Athlon 64 X2 4400+",
    "Pentium D 2,8 GHz veya AMD Athlon 64 X2 4400+",
    "Pentium D 2.8GHz 或 AMD Athlon 64 X2 4400+",
    "Pentium D 2.8GHz 或 AMD Athlon 64 X2 4400+")
add("1.6GHz Processor Speed",
    "Prozessor mit 1,6 GHz",
    "Procesador de 1,6 GHz",
    "Procesador de 1.6 GHz",
    "Processeur à 1,6 GHz",
    "Processore da 1,6 GHz",
    "프로세서 속도 1.6GHz",
    "Procesor 1,6 GHz",
    "Processador de 1,6 GHz",
    "Процессор с частотой 1,6 ГГц",
    "1,6 GHz işlemci hızı",
    "处理器速度 1.6GHz",
    "處理器速度 1.6GHz")


def newer_system(title):
    add("%s requires a newer operating system to run." % title,
        "%s benötigt ein neueres Betriebssystem." % title,
        "%s necesita un sistema operativo más reciente." % title,
        "%s requiere un sistema operativo más reciente." % title,
        "%s nécessite un système d'exploitation plus récent." % title,
        "%s richiede un sistema operativo più recente." % title,
        "%s을(를) 실행하려면 최신 운영 체제가 필요합니다." % title,
        "%s wymaga nowszego systemu operacyjnego." % title,
        "%s precisa de um sistema operacional mais recente." % title,
        "Для работы %s нужна более новая операционная система." % title,
        "%s için daha yeni bir işletim sistemi gerekiyor." % title,
        "%s 需要更新版本的操作系统才能运行。" % title,
        "%s 需要較新版本的作業系統才能執行。" % title)


for title in ("Orvalith II", "Morvek III", "World of Kelvast"):
    newer_system(title)

# British spelling for en_GB and en_SG where it differs from the source.
BRITISH = {"Product code ( %1 ) not recognized.": "Product code ( %1 ) not recognised."}


def translated(locale, source):
    """The text of one plain message in one locale."""
    if locale == "en_US" or source in PRODUCT_TITLES:
        return source
    if locale in ("en_GB", "en_SG"):
        return BRITISH.get(source, source)
    return TEXTS[source][locale]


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
    four = locale.replace("_", "")
    contexts = {}
    for name, texts in {**PLAIN, **MIN_SPEC}.items():
        # A text used for two keys of one context is one message.
        contexts[name] = [(t, translated(locale, t)) for t in dict.fromkeys(texts)]
    for name, messages in link_messages().items():
        contexts[name] = [(source, source.replace("/enUS/", "/%s/" % four) if localised else source)
                          for source, localised in messages]
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
           '<TS version="2.1" language="%s">' % locale]
    for name in sorted(contexts):
        out.append("<context>")
        out.append("    <name>%s</name>" % escape(name))
        for source, translation in contexts[name]:
            out.append("    <message>")
            out.append("        <source>%s</source>" % escape(source))
            out.append("        <translation>%s</translation>" % escape(translation))
            out.append("    </message>")
        out.append("</context>")
    out.extend(foreign_contexts(path, contexts))
    out.append("</TS>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    for loc in LOCALES:
        write(loc)
    sys.exit(0)
