#!/usr/bin/env python3
"""Writes the screens' translation sources, resources/loc/screens/<locale>.ts:
the main window's menus and prompt (context "Ostrane::MainWindow"), the
options and progress screens' own texts (contexts "OptionsScreen" and
"ProgressScreen") and the form texts the window toolkit's files do not
carry yet. Languages, locales and the file writer are the toolkit's."""
import os
import sys

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "toolkit"))
from make_ts import LANGS, LOCALES, locale_contexts, write_ts  # noqa: E402

T = {}


def add(context, source, *translations):
    assert len(translations) == len(LANGS), (context, source)
    T.setdefault(context, []).append((source, dict(zip(LANGS, translations))))


# LANGS order: de es fr it ko pl pt ru tr zhCN zhTW

C = "Ostrane::MainWindow"
add(C, "Options", "Optionen", "Opciones", "Options", "Opzioni", "옵션", "Opcje", "Opções", "Настройки", "Seçenekler",
    "选项", "選項")
add(C, "Info", "Info", "Info", "Infos", "Info", "정보", "Info", "Info", "Инфо", "Bilgi", "信息", "資訊")
add(C, "Help", "Hilfe", "Ayuda", "Aide", "Aiuto", "도움말", "Pomoc", "Ajuda", "Помощь", "Yardım", "帮助", "說明")
add(C, "Reset Game Preferences", "Spieleinstellungen zurücksetzen", "Restablecer preferencias del juego",
    "Réinitialiser les préférences du jeu", "Ripristina preferenze di gioco", "게임 설정 초기화",
    "Przywróć ustawienia gry", "Redefinir preferências do jogo", "Сбросить настройки игры", "Oyun Tercihlerini Sıfırla",
    "重置游戏设置", "重設遊戲設定")
add(C, "Downloader Preferences", "Download-Einstellungen", "Preferencias de descarga", "Préférences de téléchargement",
    "Preferenze di download", "다운로드 설정", "Ustawienia pobierania", "Preferências de download", "Настройки загрузки",
    "İndirme Tercihleri", "下载设置", "下載設定")
add(C, "Parental Controls", "Jugendschutz", "Control parental", "Contrôle parental", "Controllo genitori",
    "자녀 보호 설정", "Kontrola rodzicielska", "Controle dos pais", "Родительский контроль", "Ebeveyn Denetimi",
    "家长控制", "家長監護")
add(C, "Download Public Test", "Öffentlichen Test laden", "Descargar prueba pública", "Télécharger le test public",
    "Scarica test pubblico", "공개 테스트 내려받기", "Pobierz test publiczny", "Baixar teste público",
    "Скачать открытый тест", "Açık Testi İndir", "下载公开测试", "下載公開測試")
add(C, "Play Public Test", "Öffentlichen Test spielen", "Jugar prueba pública", "Jouer au test public",
    "Gioca al test pubblico", "공개 테스트 플레이", "Graj w test publiczny", "Jogar teste público",
    "Играть в открытый тест", "Açık Testi Oyna", "进入公开测试", "進入公開測試")
add(C, "Downloader Connection Info", "Download-Verbindung", "Conexión de descarga", "Connexion de téléchargement",
    "Connessione di download", "다운로드 연결 정보", "Połączenie pobierania", "Conexão de download",
    "Сведения о загрузке", "İndirme Bağlantısı", "下载连接信息", "下載連線資訊")
add(C, "Community Website", "Community-Website", "Web de la comunidad", "Site de la communauté",
    "Sito della community", "커뮤니티 웹사이트", "Strona społeczności", "Site da comunidade", "Сайт сообщества",
    "Topluluk Sitesi", "社区网站", "社群網站")
add(C, "Forums", "Foren", "Foros", "Forums", "Forum", "포럼", "Fora", "Fóruns", "Форумы", "Forumlar", "论坛", "論壇")
add(C, "Technical Support", "Technischer Support", "Soporte técnico", "Assistance technique", "Supporto tecnico",
    "기술 지원", "Pomoc techniczna", "Suporte técnico", "Техподдержка", "Teknik Destek", "技术支持", "技術支援")
add(C, "Are you sure you want to reset all game preferences?",
    "Möchten Sie wirklich alle Spieleinstellungen zurücksetzen?",
    "¿Seguro que quieres restablecer todas las preferencias del juego?",
    "Voulez-vous vraiment réinitialiser toutes les préférences du jeu ?",
    "Vuoi davvero ripristinare tutte le preferenze di gioco?",
    "모든 게임 설정을 초기화하시겠습니까?",
    "Czy na pewno przywrócić wszystkie ustawienia gry?",
    "Tem certeza de que deseja redefinir todas as preferências do jogo?",
    "Сбросить все настройки игры?",
    "Tüm oyun tercihlerini sıfırlamak istediğinizden emin misiniz?",
    "确定要重置所有游戏设置吗？", "確定要重設所有遊戲設定嗎？")

C = "ReinstallScreen"
add(C, "Welcome back", "Willkommen zurück", "Bienvenido de nuevo", "Bon retour", "Bentornato", "다시 오신 것을 환영합니다",
    "Witaj ponownie", "Bem-vindo de volta", "С возвращением", "Tekrar hoş geldiniz", "欢迎回来", "歡迎回來")
add(C, "Manual", "Handbuch", "Manual", "Manuel", "Manuale", "설명서", "Instrukcja", "Manual", "Руководство", "Kılavuz",
    "手册", "手冊")

C = "OptionsScreen"
add(C, "You must scroll to the end of the agreement to continue.",
    "Scrollen Sie bis zum Ende des Vertrags, um fortzufahren.",
    "Desplázate hasta el final del contrato para continuar.",
    "Faites défiler le contrat jusqu'au bout pour continuer.",
    "Scorri fino alla fine del contratto per continuare.",
    "계속하려면 계약서를 끝까지 스크롤하세요.",
    "Przewiń umowę do końca, aby kontynuować.",
    "Role o contrato até o fim para continuar.",
    "Прокрутите соглашение до конца, чтобы продолжить.",
    "Devam etmek için sözleşmeyi sonuna kadar kaydırın.",
    "请滚动到协议末尾以继续。", "請捲動到合約末尾以繼續。")
add(C, "Install Folder", "Zielordner", "Carpeta", "Dossier", "Cartella", "설치 폴더", "Folder", "Pasta", "Папка",
    "Klasör", "安装文件夹", "安裝資料夾")
add(C, "%1 required", "%1 benötigt", "%1 necesarios", "%1 requis", "%1 necessari", "%1 필요", "Wymagane: %1",
    "%1 necessários", "Требуется %1", "%1 gerekli", "需要 %1", "需要 %1")
add(C, "Choose a Folder", "Ordner wählen", "Elige una carpeta", "Choisir un dossier", "Scegli una cartella",
    "폴더 선택", "Wybierz folder", "Escolha uma pasta", "Выберите папку", "Bir Klasör Seçin", "选择文件夹", "選擇資料夾")
add(C, "There is already a folder named %1 in this location.  The existing folder will be replaced and any files in "
       "it will be deleted.  Is this ok?",
    "An diesem Ort gibt es bereits einen Ordner namens %1.  Der Ordner wird ersetzt und alle Dateien darin werden "
    "gelöscht.  Einverstanden?",
    "Ya existe una carpeta llamada %1 en esta ubicación.  Se reemplazará y se borrarán todos sus archivos.  "
    "¿De acuerdo?",
    "Un dossier nommé %1 existe déjà à cet emplacement.  Il sera remplacé et tous ses fichiers seront supprimés.  "
    "Continuer ?",
    "In questa posizione esiste già una cartella chiamata %1.  Verrà sostituita e tutti i suoi file saranno "
    "eliminati.  Va bene?",
    "이 위치에 %1 폴더가 이미 있습니다.  기존 폴더를 교체하며 그 안의 파일은 모두 삭제됩니다.  계속하시겠습니까?",
    "W tym miejscu jest już folder o nazwie %1.  Zostanie zastąpiony, a wszystkie pliki w nim usunięte.  "
    "Kontynuować?",
    "Já existe uma pasta chamada %1 neste local.  Ela será substituída e todos os arquivos nela serão excluídos.  "
    "Tudo bem?",
    "Здесь уже есть папка %1.  Она будет заменена, а все файлы в ней удалены.  Продолжить?",
    "Bu konumda %1 adlı bir klasör zaten var.  Klasör değiştirilecek ve içindeki tüm dosyalar silinecek.  "
    "Onaylıyor musunuz?",
    "此位置已有名为 %1 的文件夹。  该文件夹将被替换，其中的所有文件都将被删除。  确定吗？",
    "此位置已有名為 %1 的資料夾。  該資料夾將被取代，其中的所有檔案都將被刪除。  確定嗎？")
add(C, "Could not install.", "Installation nicht möglich.", "No se pudo instalar.", "Installation impossible.",
    "Impossibile installare.", "설치할 수 없습니다.", "Nie można zainstalować.", "Não foi possível instalar.",
    "Не удалось установить.", "Yüklenemedi.", "无法安装。", "無法安裝。")
add(C, "Please choose another location.", "Bitte wählen Sie einen anderen Ort.", "Elige otra ubicación.",
    "Veuillez choisir un autre emplacement.", "Scegli un'altra posizione.", "다른 위치를 선택하세요.",
    "Wybierz inne miejsce.", "Escolha outro local.", "Выберите другое место.", "Lütfen başka bir konum seçin.",
    "请选择其他位置。", "請選擇其他位置。")
add(C, "The selected folder is invalid.", "Der gewählte Ordner ist ungültig.", "La carpeta elegida no es válida.",
    "Le dossier choisi n'est pas valide.", "La cartella scelta non è valida.", "선택한 폴더가 올바르지 않습니다.",
    "Wybrany folder jest nieprawidłowy.", "A pasta escolhida é inválida.", "Выбранная папка недопустима.",
    "Seçilen klasör geçersiz.", "所选文件夹无效。", "所選資料夾無效。")
add(C, "There is not enough space on the chosen disk.", "Auf dem gewählten Laufwerk ist nicht genug Platz.",
    "No hay espacio suficiente en el disco elegido.", "Il n'y a pas assez d'espace sur le disque choisi.",
    "Spazio insufficiente sul disco scelto.", "선택한 디스크의 공간이 부족합니다.",
    "Na wybranym dysku brakuje miejsca.", "Não há espaço suficiente no disco escolhido.",
    "На выбранном диске недостаточно места.", "Seçilen diskte yeterli alan yok.", "所选磁盘空间不足。", "所選磁碟空間不足。")
add(C, "Disk ejected. Please reinsert disk.", "Datenträger ausgeworfen. Bitte wieder einlegen.",
    "Disco expulsado. Vuelve a insertarlo.", "Disque éjecté. Veuillez le réinsérer.",
    "Disco espulso. Reinseriscilo.", "디스크가 꺼내졌습니다. 다시 넣어 주세요.", "Dysk wysunięty. Włóż go ponownie.",
    "Disco ejetado. Insira-o novamente.", "Диск извлечён. Вставьте его снова.", "Disk çıkarıldı. Lütfen yeniden takın.",
    "光盘已弹出。请重新插入。", "光碟已退出。請重新插入。")
add(C, "No network was detected.", "Kein Netzwerk gefunden.", "No se detectó ninguna red.", "Aucun réseau détecté.",
    "Nessuna rete rilevata.", "네트워크를 찾을 수 없습니다.", "Nie wykryto sieci.", "Nenhuma rede detectada.",
    "Сеть не обнаружена.", "Ağ algılanmadı.", "未检测到网络。", "未偵測到網路。")
add(C, "The selected folder is owned by the Operating System.", "Der gewählte Ordner gehört dem Betriebssystem.",
    "La carpeta elegida pertenece al sistema operativo.", "Le dossier choisi appartient au système d'exploitation.",
    "La cartella scelta appartiene al sistema operativo.", "선택한 폴더는 운영 체제 소유입니다.",
    "Wybrany folder należy do systemu operacyjnego.", "A pasta escolhida pertence ao sistema operacional.",
    "Выбранная папка принадлежит операционной системе.", "Seçilen klasör işletim sistemine ait.",
    "所选文件夹属于操作系统。", "所選資料夾屬於作業系統。")
add(C, "User does not have permission to write to the selected folder.",
    "Sie haben keine Schreibrechte für den gewählten Ordner.", "No tienes permiso para escribir en la carpeta elegida.",
    "Vous n'avez pas le droit d'écrire dans le dossier choisi.", "Non hai i permessi di scrittura per la cartella scelta.",
    "선택한 폴더에 쓸 권한이 없습니다.", "Brak uprawnień do zapisu w wybranym folderze.",
    "Você não tem permissão para gravar na pasta escolhida.", "Нет прав на запись в выбранную папку.",
    "Seçilen klasöre yazma izniniz yok.", "您没有写入所选文件夹的权限。", "您沒有寫入所選資料夾的權限。")
add(C, "Invalid installation options. Please try again.", "Ungültige Installationsoptionen. Bitte erneut versuchen.",
    "Opciones de instalación no válidas. Inténtalo de nuevo.", "Options d'installation non valides. Veuillez réessayer.",
    "Opzioni di installazione non valide. Riprova.", "설치 옵션이 올바르지 않습니다. 다시 시도하세요.",
    "Nieprawidłowe opcje instalacji. Spróbuj ponownie.", "Opções de instalação inválidas. Tente novamente.",
    "Неверные параметры установки. Попробуйте снова.", "Geçersiz yükleme seçenekleri. Lütfen tekrar deneyin.",
    "安装选项无效。请重试。", "安裝選項無效。請重試。")

C = "ProgressScreen"
add(C, "https://launcher.tavrenik.example/", *(["https://launcher.tavrenik.example/"] * len(LANGS)))
add(C, "SETUP", "EINRICHTUNG", "PREPARACIÓN", "PRÉPARATION", "PREPARAZIONE", "준비", "PRZYGOTOWANIE", "PREPARAÇÃO",
    "ПОДГОТОВКА", "KURULUM", "准备", "準備")
add(C, "PLAYABLE", "SPIELBAR", "JUGABLE", "JOUABLE", "GIOCABILE", "플레이 가능", "GRYWALNE", "JOGÁVEL", "ИГРАБЕЛЬНО",
    "OYNANABİLİR", "可玩", "可玩")
add(C, "OPTIMAL", "OPTIMAL", "ÓPTIMO", "OPTIMAL", "OTTIMALE", "최적", "OPTYMALNE", "IDEAL", "ОПТИМАЛЬНО", "OPTİMUM",
    "最佳", "最佳")
add(C, "Game is up to date", "Das Spiel ist aktuell", "El juego está actualizado", "Le jeu est à jour",
    "Il gioco è aggiornato", "게임이 최신 상태입니다", "Gra jest aktualna", "O jogo está atualizado",
    "Игра обновлена", "Oyun güncel", "游戏已是最新版本", "遊戲已是最新版本")
add(C, "UPDATING FILES", "DATEIEN WERDEN AKTUALISIERT", "ACTUALIZANDO ARCHIVOS", "MISE À JOUR DES FICHIERS",
    "AGGIORNAMENTO FILE", "파일 업데이트 중", "AKTUALIZACJA PLIKÓW", "ATUALIZANDO ARQUIVOS", "ОБНОВЛЕНИЕ ФАЙЛОВ",
    "DOSYALAR GÜNCELLENİYOR", "正在更新文件", "正在更新檔案")
add(C, "TOTAL DOWNLOAD REMAINING", "NOCH ZU LADEN", "DESCARGA RESTANTE", "RESTE À TÉLÉCHARGER", "DOWNLOAD RIMANENTE",
    "남은 다운로드", "POZOSTAŁO DO POBRANIA", "DOWNLOAD RESTANTE", "ОСТАЛОСЬ ЗАГРУЗИТЬ", "KALAN İNDİRME",
    "剩余下载量", "剩餘下載量")
add(C, "Install not complete.  Are you sure you wish to cancel?",
    "Die Installation ist nicht abgeschlossen.  Wirklich abbrechen?",
    "La instalación no ha terminado.  ¿Seguro que quieres cancelarla?",
    "L'installation n'est pas terminée.  Voulez-vous vraiment l'annuler ?",
    "Installazione non completata.  Vuoi davvero annullarla?",
    "설치가 끝나지 않았습니다.  정말 취소하시겠습니까?",
    "Instalacja nie została ukończona.  Czy na pewno anulować?",
    "A instalação não terminou.  Tem certeza de que deseja cancelar?",
    "Установка не завершена.  Отменить её?",
    "Yükleme tamamlanmadı.  İptal etmek istediğinizden emin misiniz?",
    "安装尚未完成。  确定要取消吗？", "安裝尚未完成。  確定要取消嗎？")
add(C, "Installing...", "Installation läuft...", "Instalando...", "Installation...", "Installazione...", "설치 중...",
    "Instalowanie...", "Instalando...", "Установка...", "Yükleniyor...", "正在安装...", "正在安裝...")
add(C, "Install complete", "Installation abgeschlossen", "Instalación completada", "Installation terminée",
    "Installazione completata", "설치 완료", "Instalacja ukończona", "Instalação concluída", "Установка завершена",
    "Yükleme tamamlandı", "安装完成", "安裝完成")
add(C, "Canceling...", "Wird abgebrochen...", "Cancelando...", "Annulation...", "Annullamento...", "취소 중...",
    "Anulowanie...", "Cancelando...", "Отмена...", "İptal ediliyor...", "正在取消...", "正在取消...")
add(C, "Initializing...", "Wird vorbereitet...", "Iniciando...", "Initialisation...", "Inizializzazione...",
    "초기화 중...", "Inicjowanie...", "Inicializando...", "Подготовка...", "Başlatılıyor...", "正在初始化...",
    "正在初始化...")
add(C, "Launching...", "Wird gestartet...", "Iniciando el juego...", "Lancement...", "Avvio...", "실행 중...",
    "Uruchamianie...", "Iniciando...", "Запуск...", "Başlatılıyor...", "正在启动...", "正在啟動...")
add(C, "Recalibrating...", "Neu berechnen...", "Recalculando...", "Recalcul...", "Ricalcolo...", "다시 계산 중...",
    "Przeliczanie...", "Recalculando...", "Пересчёт...", "Yeniden hesaplanıyor...", "正在重新计算...", "正在重新計算...")
add(C, "Updating %1 ( %2% )", "%1 wird aktualisiert ( %2% )", "Actualizando %1 ( %2% )", "Mise à jour de %1 ( %2% )",
    "Aggiornamento di %1 ( %2% )", "%1 업데이트 중 ( %2% )", "Aktualizacja %1 ( %2% )", "Atualizando %1 ( %2% )",
    "Обновление %1 ( %2% )", "%1 güncelleniyor ( %2% )", "正在更新 %1（%2%）", "正在更新 %1（%2%）")
add(C, "There is not enough disk space to continue. Please free up space to continue.",
    "Nicht genug Speicherplatz. Bitte geben Sie Platz frei, um fortzufahren.",
    "No hay espacio suficiente en el disco. Libera espacio para continuar.",
    "Espace disque insuffisant. Veuillez libérer de l'espace pour continuer.",
    "Spazio su disco insufficiente. Libera spazio per continuare.",
    "디스크 공간이 부족합니다. 계속하려면 공간을 확보하세요.",
    "Za mało miejsca na dysku. Zwolnij miejsce, aby kontynuować.",
    "Não há espaço em disco suficiente. Libere espaço para continuar.",
    "Недостаточно места на диске. Освободите место, чтобы продолжить.",
    "Yeterli disk alanı yok. Devam etmek için yer açın.",
    "磁盘空间不足。请释放空间后继续。", "磁碟空間不足。請釋放空間後繼續。")
add(C, "The installation disk has been ejected. Please reinsert the disk to continue.",
    "Der Installationsdatenträger wurde ausgeworfen. Bitte legen Sie ihn wieder ein.",
    "Se expulsó el disco de instalación. Vuelve a insertarlo para continuar.",
    "Le disque d'installation a été éjecté. Veuillez le réinsérer pour continuer.",
    "Il disco di installazione è stato espulso. Reinseriscilo per continuare.",
    "설치 디스크가 꺼내졌습니다. 계속하려면 다시 넣어 주세요.",
    "Dysk instalacyjny został wysunięty. Włóż go ponownie, aby kontynuować.",
    "O disco de instalação foi ejetado. Insira-o novamente para continuar.",
    "Установочный диск извлечён. Вставьте его снова, чтобы продолжить.",
    "Yükleme diski çıkarıldı. Devam etmek için yeniden takın.",
    "安装光盘已弹出。请重新插入后继续。", "安裝光碟已退出。請重新插入後繼續。")
add(C, "The network has been disconnected. Please reconnect to continue.",
    "Die Netzwerkverbindung wurde getrennt. Bitte verbinden Sie sich erneut.",
    "Se perdió la conexión de red. Vuelve a conectarte para continuar.",
    "Le réseau a été déconnecté. Veuillez vous reconnecter pour continuer.",
    "La rete è stata disconnessa. Riconnettiti per continuare.",
    "네트워크 연결이 끊겼습니다. 계속하려면 다시 연결하세요.",
    "Sieć została rozłączona. Połącz się ponownie, aby kontynuować.",
    "A rede foi desconectada. Reconecte-se para continuar.",
    "Сеть отключена. Подключитесь снова, чтобы продолжить.",
    "Ağ bağlantısı kesildi. Devam etmek için yeniden bağlanın.",
    "网络已断开。请重新连接后继续。", "網路已中斷。請重新連線後繼續。")
add(C, "An unknown error( %1 ) has occured when attempting to download data.",
    "Beim Laden der Daten ist ein unbekannter Fehler ( %1 ) aufgetreten.",
    "Se produjo un error desconocido ( %1 ) al descargar los datos.",
    "Une erreur inconnue ( %1 ) s'est produite lors du téléchargement des données.",
    "Si è verificato un errore sconosciuto ( %1 ) durante il download dei dati.",
    "데이터를 내려받는 중 알 수 없는 오류( %1 )가 발생했습니다.",
    "Podczas pobierania danych wystąpił nieznany błąd ( %1 ).",
    "Ocorreu um erro desconhecido ( %1 ) ao baixar os dados.",
    "При загрузке данных произошла неизвестная ошибка ( %1 ).",
    "Veriler indirilirken bilinmeyen bir hata ( %1 ) oluştu.",
    "下载数据时发生未知错误（%1）。", "下載資料時發生未知錯誤（%1）。")

BRITISH = {
    "Canceling...": "Cancelling...",
    "Initializing...": "Initialising...",
    "An unknown error( %1 ) has occured when attempting to download data.":
        "An unknown error( %1 ) has occurred when attempting to download data.",
}


def basics_messages():
    """(context, source) pairs the launcher basics' sources (resources/loc/
    <locale>.ts, written by resources/loc/make_ts.py) carry already: those stay
    translated there only, so a locale never has two texts for one message."""
    import xml.etree.ElementTree as ET
    root = ET.parse(os.path.join(HERE, "..", "en_US.ts")).getroot()
    return {(context.findtext("name"), message.findtext("source"))
            for context in root.iter("context") for message in context.iter("message")}


def main():
    known = basics_messages()
    own = {context: [(source, texts) for source, texts in messages if (context, source) not in known]
           for context, messages in T.items()}
    for locale in LOCALES:
        write_ts(os.path.join(HERE, locale + ".ts"), locale, locale_contexts(own, BRITISH, locale))


if __name__ == "__main__":
    main()
