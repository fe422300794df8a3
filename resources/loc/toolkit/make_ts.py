#!/usr/bin/env python3
"""Writes the window toolkit's translation sources: resources/loc/toolkit/<locale>.ts
(the dialogs', the prompt's and the skin forms' texts; contexts are the
forms' <class> names and the classes' names) and the slideshow captions
resources/external/loc/slideshow_<locale>.ts (context "Slideshow"), which
go into the external resources."""
import os
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
SLIDESHOW = os.path.normpath(os.path.join(HERE, "..", "..", "external", "loc"))
LOCALES = ["de_DE", "en_GB", "en_SG", "en_US", "es_ES", "es_MX", "fr_FR", "it_IT",
           "ko_KR", "pl_PL", "pt_BR", "ru_RU", "tr_TR", "zh_CN", "zh_TW"]
# Translated languages; the English locales use the source texts (en_GB and
# en_SG with British spelling where it differs).
LANGS = ["de", "es", "fr", "it", "ko", "pl", "pt", "ru", "tr", "zhCN", "zhTW"]

T = {}


def add(context, source, *translations):
    assert len(translations) == len(LANGS), (context, source)
    T.setdefault(context, []).append((source, dict(zip(LANGS, translations))))


OK = ("OK", "Aceptar", "OK", "OK", "확인", "OK", "OK", "ОК", "Tamam", "确定", "確定")
CANCEL = ("Abbrechen", "Cancelar", "Annuler", "Annulla", "취소", "Anuluj", "Cancelar", "Отмена", "İptal", "取消", "取消")
YES = ("Ja", "Sí", "Oui", "Sì", "예", "Tak", "Sim", "Да", "Evet", "是", "是")
NO = ("Nein", "No", "Non", "No", "아니요", "Nie", "Não", "Нет", "Hayır", "否", "否")
PLAY = ("Spielen", "Jugar", "Jouer", "Gioca", "게임 시작", "Graj", "Jogar", "Играть", "Oyna", "开始游戏", "開始遊戲")
INSTALL = ("Installieren", "Instalar", "Installer", "Installa", "설치", "Zainstaluj", "Instalar", "Установить", "Yükle",
           "安装", "安裝")
EXIT = ("Beenden", "Salir", "Quitter", "Esci", "종료", "Wyjdź", "Sair", "Выход", "Çıkış", "退出", "結束")

add("Prompt", "Yes", *YES)
add("Prompt", "No", *NO)
add("Prompt", "Ok", *OK)
add("Prompt", "Cancel", *CANCEL)

C = "DownloaderPreferenceDialog"
add(C, "Downloader Preferences", "Download-Einstellungen", "Preferencias de descarga", "Préférences de téléchargement",
    "Preferenze di download", "다운로드 설정", "Ustawienia pobierania", "Preferências de download",
    "Настройки загрузки", "İndirme Tercihleri", "下载设置", "下載設定")
add(C, "Allow quick play regardless of network speed", "Schnell spielen, unabhängig vom Netz",
    "Jugar pronto sin importar la red", "Jouer vite quel que soit le réseau", "Gioca subito con qualsiasi rete",
    "네트워크 속도와 관계없이 빠른 시작 허용", "Szybka gra bez względu na sieć", "Jogar logo, seja qual for a rede",
    "Быстрый старт при любой сети", "Ağ hızına bakmadan hızlı oyna", "无论网速如何都允许快速开始", "無論網速如何都允許快速開始")
add(C, "By checking this option you can start to play more quickly and continue to download game data while you play. "
       "If you have low bandwidth your game performance may suffer.",
    "Mit dieser Option beginnen Sie früher zu spielen, während die Spieldaten weiter geladen werden. Bei geringer "
    "Bandbreite kann das Spiel darunter leiden.",
    "Con esta opción empiezas a jugar antes y los datos del juego se siguen descargando mientras juegas. Con poco "
    "ancho de banda el rendimiento puede empeorar.",
    "Avec cette option, vous jouez plus tôt et les données du jeu continuent de se télécharger pendant la partie. "
    "Avec une connexion lente, le jeu peut en souffrir.",
    "Con questa opzione inizi a giocare prima e i dati di gioco continuano a scaricarsi mentre giochi. Con poca banda "
    "le prestazioni possono calare.",
    "이 옵션을 선택하면 게임을 더 빨리 시작하고, 플레이하는 동안 게임 데이터를 계속 내려받습니다. 대역폭이 낮으면 게임 성능이 떨어질 수 있습니다.",
    "Ta opcja pozwala zacząć grać wcześniej, a dane gry pobierają się dalej w trakcie gry. Przy słabym łączu gra może "
    "działać gorzej.",
    "Com esta opção você começa a jogar antes e os dados do jogo continuam baixando durante a partida. Com pouca banda "
    "o desempenho pode cair.",
    "С этим параметром можно начать игру раньше, а данные будут загружаться во время игры. При медленной сети игра "
    "может работать хуже.",
    "Bu seçenekle oyuna daha erken başlarsınız; oyun verileri siz oynarken inmeye devam eder. Bant genişliği düşükse "
    "oyun performansı düşebilir.",
    "勾选此项后可更快开始游戏，并在游戏时继续下载游戏数据。带宽较低时游戏性能可能受到影响。",
    "勾選此項後可更快開始遊戲，並在遊戲時繼續下載遊戲資料。頻寬較低時遊戲效能可能受到影響。")
add(C, "Enable Peer-to-Peer Transfer", "Peer-to-Peer-Übertragung", "Transferencia entre pares", "Transfert pair à pair",
    "Trasferimento peer-to-peer", "P2P 전송 사용", "Przesyłanie peer-to-peer", "Transferência ponto a ponto",
    "Включить P2P-передачу", "Eşler Arası Aktarım", "启用点对点传输", "啟用點對點傳輸")
add(C, "In some situations, you may need to disable Peer-to-Peer Transfer.",
    "In manchen Fällen müssen Sie die Peer-to-Peer-Übertragung abschalten.",
    "En algunos casos puede ser necesario desactivar la transferencia entre pares.",
    "Dans certains cas, vous devrez désactiver le transfert pair à pair.",
    "In alcuni casi può essere necessario disattivare il trasferimento peer-to-peer.",
    "경우에 따라 P2P 전송을 꺼야 할 수도 있습니다.",
    "W niektórych sytuacjach trzeba wyłączyć przesyłanie peer-to-peer.",
    "Em alguns casos pode ser preciso desativar a transferência ponto a ponto.",
    "Иногда P2P-передачу приходится отключать.",
    "Bazı durumlarda eşler arası aktarımı kapatmanız gerekebilir.",
    "在某些情况下，您可能需要关闭点对点传输。", "在某些情況下，您可能需要關閉點對點傳輸。")
add(C, "Ok", *OK)
add(C, "Cancel", *CANCEL)

C = "RelaunchDialog"
add(C, "Update Required", "Aktualisierung nötig", "Actualización necesaria", "Mise à jour requise",
    "Aggiornamento necessario", "업데이트 필요", "Wymagana aktualizacja", "Atualização necessária",
    "Требуется обновление", "Güncelleme Gerekli", "需要更新", "需要更新")
add(C, "Update Available", "Aktualisierung verfügbar", "Actualización disponible", "Mise à jour disponible",
    "Aggiornamento disponibile", "업데이트 가능", "Dostępna aktualizacja", "Atualização disponível",
    "Доступно обновление", "Güncelleme Var", "有可用更新", "有可用更新")
add(C, "A critical update is available for the %1 launcher. Please restart the launcher to automatically apply the "
       "update.",
    "Für den Launcher von %1 gibt es eine wichtige Aktualisierung. Starten Sie den Launcher neu, um sie automatisch "
    "einzuspielen.",
    "Hay una actualización crítica para el lanzador de %1. Reinicia el lanzador para aplicarla automáticamente.",
    "Une mise à jour critique du lanceur de %1 est disponible. Redémarrez le lanceur pour l'appliquer automatiquement.",
    "È disponibile un aggiornamento critico del launcher di %1. Riavvia il launcher per applicarlo automaticamente.",
    "%1 런처의 중요 업데이트가 있습니다. 런처를 다시 시작하면 업데이트가 자동으로 적용됩니다.",
    "Dostępna jest krytyczna aktualizacja launchera %1. Uruchom launcher ponownie, aby ją automatycznie zastosować.",
    "Há uma atualização crítica para o iniciador de %1. Reinicie o iniciador para aplicá-la automaticamente.",
    "Для программы запуска %1 вышло важное обновление. Перезапустите её, чтобы обновление применилось автоматически.",
    "%1 başlatıcısı için kritik bir güncelleme var. Güncellemenin otomatik uygulanması için başlatıcıyı yeniden başlatın.",
    "%1 启动器有一个重要更新。请重新启动启动器以自动应用更新。",
    "%1 啟動器有一個重要更新。請重新啟動啟動器以自動套用更新。")
add(C, "An update is available for the %1 launcher. The update will be installed automatically the next time you "
       "start the launcher.",
    "Für den Launcher von %1 gibt es eine Aktualisierung. Sie wird beim nächsten Start des Launchers automatisch "
    "installiert.",
    "Hay una actualización para el lanzador de %1. Se instalará automáticamente la próxima vez que inicies el lanzador.",
    "Une mise à jour du lanceur de %1 est disponible. Elle sera installée automatiquement au prochain démarrage du "
    "lanceur.",
    "È disponibile un aggiornamento del launcher di %1. Verrà installato automaticamente al prossimo avvio del launcher.",
    "%1 런처의 업데이트가 있습니다. 다음에 런처를 시작할 때 자동으로 설치됩니다.",
    "Dostępna jest aktualizacja launchera %1. Zostanie zainstalowana automatycznie przy następnym uruchomieniu.",
    "Há uma atualização para o iniciador de %1. Ela será instalada automaticamente na próxima vez que você abrir o "
    "iniciador.",
    "Для программы запуска %1 есть обновление. Оно установится автоматически при следующем запуске.",
    "%1 başlatıcısı için bir güncelleme var. Başlatıcıyı bir dahaki açışınızda otomatik olarak yüklenecek.",
    "%1 启动器有可用更新。下次启动启动器时将自动安装更新。",
    "%1 啟動器有可用更新。下次啟動啟動器時將自動安裝更新。")
add(C, "Restart", "Neu starten", "Reiniciar", "Redémarrer", "Riavvia", "다시 시작", "Uruchom ponownie", "Reiniciar",
    "Перезапуск", "Yeniden Başlat", "重新启动", "重新啟動")
add(C, "Restart Launcher", "Launcher neu starten", "Reiniciar lanzador", "Redémarrer le lanceur", "Riavvia launcher",
    "런처 다시 시작", "Uruchom ponownie", "Reiniciar iniciador", "Перезапустить", "Yeniden Başlat", "重新启动启动器",
    "重新啟動啟動器")
add(C, "Skip", "Später", "Omitir", "Ignorer", "Salta", "건너뛰기", "Pomiń", "Pular", "Пропустить", "Atla", "跳过", "略過")

C = "ConnectionInfoDialog"
add(C, "Connection Information", "Verbindungsdaten", "Información de conexión", "Informations de connexion",
    "Informazioni di connessione", "연결 정보", "Informacje o połączeniu", "Informações de conexão",
    "Сведения о подключении", "Bağlantı Bilgileri", "连接信息", "連線資訊")
add(C, "Ok", *OK)
add(C, "Couldn't get download connection information.", "Die Verbindungsdaten des Downloads sind nicht verfügbar.",
    "No se pudo obtener la información de conexión de la descarga.",
    "Impossible d'obtenir les informations de connexion du téléchargement.",
    "Impossibile ottenere le informazioni di connessione del download.", "다운로드 연결 정보를 가져오지 못했습니다.",
    "Nie udało się pobrać informacji o połączeniu.", "Não foi possível obter as informações de conexão do download.",
    "Не удалось получить сведения о подключении.", "İndirme bağlantı bilgileri alınamadı.", "无法获取下载连接信息。",
    "無法取得下載連線資訊。")
add(C, "There is no download in progress.", "Zurzeit läuft kein Download.", "No hay ninguna descarga en curso.",
    "Aucun téléchargement en cours.", "Nessun download in corso.", "진행 중인 다운로드가 없습니다.",
    "Brak pobierania w toku.", "Não há download em andamento.", "Сейчас ничего не загружается.",
    "Devam eden indirme yok.", "当前没有正在进行的下载。", "目前沒有進行中的下載。")
add(C, "Completed: %1 of %2 ( %3% )", "Fertig: %1 von %2 ( %3% )", "Completado: %1 de %2 ( %3% )",
    "Terminé : %1 sur %2 ( %3% )", "Completato: %1 di %2 ( %3% )", "완료: %2 중 %1 ( %3% )", "Ukończono: %1 z %2 ( %3% )",
    "Concluído: %1 de %2 ( %3% )", "Готово: %1 из %2 ( %3% )", "Tamamlanan: %1 / %2 ( %%3 )", "已完成：%1 / %2（%3%）",
    "已完成：%1 / %2（%3%）")
add(C, "Downloaded: %1", "Geladen: %1", "Descargado: %1", "Téléchargé : %1", "Scaricato: %1", "다운로드: %1",
    "Pobrano: %1", "Baixado: %1", "Загружено: %1", "İndirilen: %1", "已下载：%1", "已下載：%1")
add(C, "Download Rate: %1/s", "Download: %1/s", "Descarga: %1/s", "Débit : %1/s", "Velocità: %1/s", "다운로드 속도: %1/s",
    "Pobieranie: %1/s", "Taxa: %1/s", "Скорость: %1/с", "İndirme hızı: %1/sn", "下载速度：%1/秒", "下載速度：%1/秒")
add(C, "Local Address: %1", "Lokale Adresse: %1", "Dirección local: %1", "Adresse locale : %1", "Indirizzo locale: %1",
    "로컬 주소: %1", "Adres lokalny: %1", "Endereço local: %1", "Локальный адрес: %1", "Yerel adres: %1", "本地地址：%1",
    "本機位址：%1")
add(C, "Public Address: %1", "Öffentliche Adresse: %1", "Dirección pública: %1", "Adresse publique : %1",
    "Indirizzo pubblico: %1", "공인 주소: %1", "Adres publiczny: %1", "Endereço público: %1", "Внешний адрес: %1",
    "Genel adres: %1", "公网地址：%1", "公用位址：%1")
add(C, "P2P Downloaded: %1", "P2P geladen: %1", "P2P descargado: %1", "P2P téléchargé : %1", "P2P scaricato: %1",
    "P2P 다운로드: %1", "P2P pobrano: %1", "P2P baixado: %1", "P2P загружено: %1", "P2P indirilen: %1", "P2P 已下载：%1",
    "P2P 已下載：%1")
add(C, "P2P Download Rate: %1/s", "P2P-Rate: %1/s", "P2P: %1/s", "Débit P2P : %1/s", "Velocità P2P: %1/s",
    "P2P 속도: %1/s", "P2P: %1/s", "Taxa P2P: %1/s", "Скорость P2P: %1/с", "P2P hızı: %1/sn", "P2P 速度：%1/秒",
    "P2P 速度：%1/秒")
add(C, "Direct Downloaded: %1", "Direkt geladen: %1", "Directo: %1", "Direct : %1", "Diretto: %1", "직접 다운로드: %1",
    "Bezpośrednio: %1", "Direto: %1", "Напрямую: %1", "Doğrudan: %1", "直接下载：%1", "直接下載：%1")
add(C, "Direct Download Rate: %1/s", "Direkt-Rate: %1/s", "Directo: %1/s", "Débit direct : %1/s",
    "Velocità diretta: %1/s", "직접 속도: %1/s", "Bezpośrednio: %1/s", "Taxa direta: %1/s", "Напрямую: %1/с",
    "Doğrudan hız: %1/sn", "直接速度：%1/秒", "直接速度：%1/秒")
add(C, "Uploaded: %1", "Hochgeladen: %1", "Subido: %1", "Envoyé : %1", "Caricato: %1", "업로드: %1", "Wysłano: %1",
    "Enviado: %1", "Отдано: %1", "Yüklenen: %1", "已上传：%1", "已上傳：%1")
add(C, "Upload Rate: %1/s", "Upload: %1/s", "Subida: %1/s", "Envoi : %1/s", "Caricamento: %1/s", "업로드 속도: %1/s",
    "Wysyłanie: %1/s", "Envio: %1/s", "Отдача: %1/с", "Yükleme hızı: %1/sn", "上传速度：%1/秒", "上傳速度：%1/秒")

C = "MinimumSpecificationsDialog"
add(C, "Unable to Install", "Installation nicht möglich", "No se puede instalar", "Installation impossible",
    "Impossibile installare", "설치할 수 없음", "Nie można zainstalować", "Não é possível instalar",
    "Установка невозможна", "Yüklenemiyor", "无法安装", "無法安裝")
add(C, "Below Minimum Specifications", "Unter den Mindestanforderungen", "Por debajo de lo mínimo",
    "Sous la configuration minimale", "Sotto i requisiti minimi", "최소 사양 미달", "Poniżej wymagań",
    "Abaixo do mínimo", "Ниже минимума", "Asgari Gereksinimlerin Altında", "低于最低配置", "低於最低配備")
add(C, "Required Specifications:", "Erforderlich:", "Requisitos:", "Configuration requise :", "Requisiti:",
    "필요 사양:", "Wymagania:", "Requisitos:", "Требования:", "Gereksinimler:", "所需配置：", "所需配備：")
add(C, "More Information", "Mehr erfahren", "Más información", "En savoir plus", "Altre informazioni", "자세한 정보",
    "Więcej", "Mais informações", "Подробнее", "Daha Fazla", "更多信息", "更多資訊")
add(C, "Ok", *OK)

C = "LanguageSelectionDialog"
add(C, "Install Languages", "Sprachen", "Idiomas", "Langues", "Lingue", "설치 언어", "Języki", "Idiomas",
    "Языки", "Diller", "安装语言", "安裝語言")
add(C, "Choose the languages to install:", "Zu installierende Sprachen:", "Elige los idiomas que quieres instalar:",
    "Choisissez les langues à installer :", "Scegli le lingue da installare:", "설치할 언어를 선택하세요:",
    "Wybierz języki do instalacji:", "Escolha os idiomas para instalar:", "Выберите языки для установки:",
    "Yüklenecek dilleri seçin:", "请选择要安装的语言：", "請選擇要安裝的語言：")
add(C, "Please choose at least one language.", "Bitte wählen Sie mindestens eine Sprache.",
    "Elige al menos un idioma.", "Veuillez choisir au moins une langue.", "Scegli almeno una lingua.",
    "언어를 하나 이상 선택하세요.", "Wybierz co najmniej jeden język.", "Escolha pelo menos um idioma.",
    "Выберите хотя бы один язык.", "Lütfen en az bir dil seçin.", "请至少选择一种语言。", "請至少選擇一種語言。")
add(C, "Ok", *OK)
add(C, "Cancel", *CANCEL)

C = "MainWindow"
add(C, "Options", "Optionen", "Opciones", "Options", "Opzioni", "옵션", "Opcje", "Opções", "Настройки", "Seçenekler",
    "选项", "選項")
add(C, "Info", "Infos", "Información", "Infos", "Informazioni", "정보", "Informacje", "Informações", "Инфо", "Bilgi",
    "信息", "資訊")
add(C, "Help", "Hilfe", "Ayuda", "Aide", "Aiuto", "도움말", "Pomoc", "Ajuda", "Помощь", "Yardım", "帮助", "說明")
add(C, "Sound", "Ton", "Sonido", "Son", "Audio", "소리", "Dźwięk", "Som", "Звук", "Ses", "声音", "聲音")

C = "InstallScreen"
add(C, "Welcome", "Willkommen", "Bienvenido", "Bienvenue", "Benvenuto", "환영합니다", "Witaj", "Bem-vindo",
    "Добро пожаловать", "Hoş geldiniz", "欢迎", "歡迎")
add(C, "Install", *INSTALL)
add(C, "Manual", "Handbuch", "Manual del juego", "Manuel", "Manuale", "설명서", "Instrukcja", "Manual do jogo",
    "Руководство", "Kılavuz",
    "手册", "手冊")
add(C, "Exit", *EXIT)

C = "ReinstallScreen"
add(C, "Play", *PLAY)
add(C, "Install", *INSTALL)
add(C, "Exit", *EXIT)

C = "OptionsScreen"
add(C, "Please read the license agreement to the end.", "Bitte lesen Sie den Lizenzvertrag bis zum Ende.",
    "Lee el contrato de licencia hasta el final.", "Veuillez lire le contrat de licence jusqu'au bout.",
    "Leggi il contratto di licenza fino alla fine.", "사용권 계약을 끝까지 읽어 주세요.",
    "Przeczytaj umowę licencyjną do końca.", "Leia o contrato de licença até o fim.",
    "Прочитайте лицензионное соглашение до конца.", "Lütfen lisans sözleşmesini sonuna kadar okuyun.",
    "请将许可协议阅读到最后。", "請將授權合約閱讀到最後。")
add(C, "Change", "Ändern", "Cambiar", "Modifier", "Cambia", "변경", "Zmień", "Alterar", "Изменить", "Değiştir",
    "更改", "變更")
add(C, "Languages", "Sprachen", "Idiomas", "Langues", "Lingue", "언어", "Języki", "Idiomas", "Языки", "Diller",
    "语言", "語言")
add(C, "Agree", "Zustimmen", "Aceptar", "Accepter", "Accetto", "동의", "Akceptuję", "Aceitar", "Принять", "Kabul Et",
    "同意", "同意")

C = "ProgressScreen"
add(C, "Play", *PLAY)

BRITISH = {"Please read the license agreement to the end.": "Please read the licence agreement to the end."}

SLIDES = [
    ("slide01", "Cross the ashen plains where the old kings fell.",
     ("Durchquere die Aschenebenen, auf denen die alten Könige fielen.",
      "Cruza las llanuras de ceniza donde cayeron los antiguos reyes.",
      "Traversez les plaines de cendre où tombèrent les anciens rois.",
      "Attraversa le piane di cenere dove caddero gli antichi re.",
      "옛 왕들이 쓰러진 잿빛 평원을 건너십시오.",
      "Przemierz popielne równiny, na których polegli dawni królowie.",
      "Atravesse as planícies de cinzas onde caíram os antigos reis.",
      "Пересеките пепельные равнины, где пали древние короли.",
      "Eski kralların düştüğü kül ovalarını geçin.",
      "穿越古老君王陨落的灰烬平原。", "穿越古老君王殞落的灰燼平原。")),
    ("slide02", "Gather a war band of up to five heroes.",
     ("Sammle eine Kriegsschar aus bis zu fünf Helden.", "Reúne una partida de guerra de hasta cinco héroes.",
      "Rassemblez une bande de guerre de cinq héros au plus.", "Raduna una banda di guerra fino a cinque eroi.",
      "최대 다섯 영웅으로 전투대를 꾸리십시오.", "Zbierz drużynę wojenną liczącą do pięciu bohaterów.",
      "Reúna um bando de guerra de até cinco heróis.", "Соберите боевой отряд до пяти героев.",
      "En fazla beş kahramandan bir savaş çetesi toplayın.", "召集最多五名英雄组成战队。", "召集最多五名英雄組成戰隊。")),
    ("slide03", "Forge relics in the fires beneath the mountain.",
     ("Schmiede Relikte im Feuer unter dem Berg.", "Forja reliquias en los fuegos bajo la montaña.",
      "Forgez des reliques dans les feux sous la montagne.", "Forgia reliquie nei fuochi sotto la montagna.",
      "산 아래 불꽃 속에서 유물을 벼려 내십시오.", "Wykuwaj relikwie w ogniach pod górą.",
      "Forje relíquias nas chamas sob a montanha.", "Куйте реликвии в огне под горой.",
      "Dağın altındaki ateşlerde kalıntılar dövün.", "在山脚下的烈火中锻造圣物。", "在山腳下的烈火中鍛造聖物。")),
    ("slide04", "Hunt the wardens of the drowned forest.",
     ("Jage die Wächter des versunkenen Waldes.", "Caza a los guardianes del bosque anegado.",
      "Traquez les gardiens de la forêt engloutie.", "Caccia i guardiani della foresta sommersa.",
      "잠긴 숲의 수호자들을 사냥하십시오.", "Zapoluj na strażników zatopionego lasu.",
      "Cace os guardiões da floresta submersa.", "Охотьтесь на стражей затонувшего леса.",
      "Batık ormanın bekçilerini avlayın.", "猎杀沉没森林的守卫。", "獵殺沉沒森林的守衛。")),
    ("slide05", "Claim the Ashen Crown before the last ember fades.",
     ("Erringe die Aschenkrone, bevor die letzte Glut erlischt.",
      "Reclama la Corona de Ceniza antes de que se apague la última brasa.",
      "Emparez-vous de la Couronne de cendre avant que la dernière braise ne s'éteigne.",
      "Conquista la Corona di Cenere prima che si spenga l'ultima brace.",
      "마지막 불씨가 꺼지기 전에 잿빛 왕관을 차지하십시오.",
      "Zdobądź Popielną Koronę, zanim zgaśnie ostatni żar.",
      "Conquiste a Coroa de Cinzas antes que a última brasa se apague.",
      "Завладейте Пепельной короной, пока не угас последний уголь.",
      "Son kor sönmeden Kül Tacı'nı ele geçirin.", "在最后的余烬熄灭前夺取灰烬王冠。", "在最後的餘燼熄滅前奪取灰燼王冠。")),
]


def lang_of(locale):
    if locale.startswith("en"):
        return None
    if locale.startswith("zh"):
        return locale.replace("_", "")[:4]
    return locale[:2]


def write_ts(path, locale, contexts):
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>", '<TS version="2.1" language="%s">' % locale]
    for name in sorted(contexts):
        out.append("<context>")
        out.append("    <name>%s</name>" % escape(name))
        for source, translation in contexts[name]:
            out.append("    <message>")
            out.append("        <source>%s</source>" % escape(source))
            out.append("        <translation>%s</translation>" % escape(translation))
            out.append("    </message>")
        out.append("</context>")
    out.append("</TS>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def locale_contexts(messages_by_context, british, locale):
    """The (source, translation) rows of every context for one locale: the
    language's text, the source text in English (British spelling in en_GB
    and en_SG where it differs)."""
    lang = lang_of(locale)
    contexts = {}
    for context, messages in messages_by_context.items():
        rows = []
        for source, translations in messages:
            if lang:
                text = translations[lang]
            elif locale in ("en_GB", "en_SG"):
                text = british.get(source, source)
            else:
                text = source
            rows.append((source, text))
        contexts[context] = rows
    return contexts


def main():
    os.makedirs(SLIDESHOW, exist_ok=True)
    for locale in LOCALES:
        lang = lang_of(locale)
        write_ts(os.path.join(HERE, locale + ".ts"), locale, locale_contexts(T, BRITISH, locale))
        slides = [(key, texts[LANGS.index(lang)] if lang else english) for key, english, texts in SLIDES]
        write_ts(os.path.join(SLIDESHOW, "slideshow_%s.ts" % locale), locale, {"Slideshow": slides})


if __name__ == "__main__":
    main()
