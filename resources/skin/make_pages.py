#!/usr/bin/env python3
"""Writes the licence-agreement pages that the options screen shows, in the
skin's dark style: the full English agreement (long enough to scroll), a
shorter one in the language of every other locale, and the agreement of the
public beta."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "pages")

STYLE = """body { background: #0a0808; color: #95856c; font-family: "Sylfaen", serif; font-size: 14px;
  margin: 18px 22px; line-height: 1.45; }
h1 { color: #ffcb8d; font-family: "Exocet Tavrenik OT Medium", serif; font-size: 20px; text-align: center;
  letter-spacing: 1px; margin-bottom: 4px; }
h2 { color: #e0b078; font-family: "Exocet Tavrenik OT Medium", serif; font-size: 15px; margin: 18px 0 6px 0; }
p.note { color: #c89a60; text-align: center; font-style: italic; }
a { color: #fec158; }"""

EN_SECTIONS = [
    ("Grant of Licence", "Tavrenik grants you a personal, limited, non-exclusive and non-transferable licence to "
     "install and play Morvek III on computers that you own or control, for your own entertainment and for no "
     "other purpose. All rights that this agreement does not expressly grant to you are kept by Tavrenik."),
    ("Your Account", "Playing online needs a Tavrenik account. You are responsible for keeping its password "
     "secret and for everything done through it. Tell us at once if you believe someone else has used it."),
    ("Updates and Downloads", "The launcher keeps the game up to date. Updates may be downloaded and installed "
     "automatically, may change or remove features, and may be needed before you can keep playing. Parts of the "
     "game may be downloaded while you play."),
    ("Peer-to-Peer Transfer", "To speed up downloads the launcher may exchange pieces of game data with other "
     "players' computers. You can turn this off at any time in the downloader preferences."),
    ("Conduct", "You agree not to cheat, not to use programs that automate play, not to harass other players and "
     "not to disrupt the game's servers. Tavrenik may suspend or close an account that breaks these rules."),
    ("Ownership", "The game, its characters, worlds, pictures, music and sounds, and everything made with them, "
     "belong to Tavrenik or its licensors and are protected by copyright and other laws."),
    ("Restrictions", "You may not copy, sell, rent, lend or sublicense the game, nor decompile, disassemble or "
     "reverse-engineer it except where the law expressly allows it despite this restriction."),
    ("Privacy", "The launcher sends Tavrenik technical information about your computer, such as its operating "
     "system, processor, memory and video card, so that we can offer the right downloads and support. The "
     "privacy policy on our web site explains what we collect and why."),
    ("Warranty", "The game is provided as it is. To the extent that the law allows, Tavrenik gives no warranty "
     "that it will run without interruption or errors, or that it will suit a particular purpose."),
    ("Limitation of Liability", "To the extent that the law allows, Tavrenik is not liable for any indirect, "
     "incidental or consequential damages that come from using or being unable to use the game."),
    ("Ending this Agreement", "This agreement lasts until it is ended. You may end it at any time by uninstalling "
     "the game. It ends on its own if you break its terms; you must then uninstall the game."),
    ("General", "If a part of this agreement cannot be enforced, the rest still applies. This agreement is the "
     "whole agreement between you and Tavrenik about the game and replaces any earlier one."),
]

DE_SECTIONS = [
    ("Nutzungsrecht", "Tavrenik räumt Ihnen ein persönliches, beschränktes, nicht ausschließliches und nicht "
     "übertragbares Recht ein, Morvek III auf Ihren eigenen Computern zu installieren und zu spielen."),
    ("Ihr Konto", "Für das Spielen im Netz ist ein Tavrenik-Konto nötig. Sie halten das Kennwort geheim und sind "
     "für alles verantwortlich, was über Ihr Konto geschieht."),
    ("Aktualisierungen", "Der Launcher hält das Spiel aktuell. Aktualisierungen können automatisch geladen und "
     "installiert werden und Funktionen ändern."),
    ("Verhalten", "Sie verpflichten sich, nicht zu betrügen, keine Programme zur Automatisierung zu verwenden und "
     "andere Spieler nicht zu belästigen."),
    ("Gewährleistung", "Das Spiel wird so bereitgestellt, wie es ist, soweit das Gesetz dies erlaubt."),
]

FR_SECTIONS = [
    ("Licence", "Tavrenik vous accorde une licence personnelle, limitée, non exclusive et non transférable pour "
     "installer Morvek III et y jouer sur les ordinateurs qui vous appartiennent."),
    ("Votre compte", "Le jeu en ligne exige un compte Tavrenik. Vous gardez son mot de passe secret et répondez de "
     "tout ce qui est fait avec ce compte."),
    ("Mises à jour", "Le lanceur tient le jeu à jour. Les mises à jour peuvent être téléchargées et installées "
     "automatiquement et modifier certaines fonctions."),
    ("Conduite", "Vous vous engagez à ne pas tricher, à ne pas utiliser de programmes qui jouent à votre place et "
     "à ne pas harceler les autres joueurs."),
    ("Garantie", "Le jeu est fourni tel quel, dans la mesure permise par la loi."),
]

ES_SECTIONS = [
    ("Licencia de uso", "Tavrenik te concede una licencia personal, limitada, no exclusiva e intransferible para "
     "instalar Morvek III y jugar en los %s que te pertenecen."),
    ("Tu cuenta", "Para jugar en línea necesitas una cuenta de Tavrenik. Mantén su contraseña en secreto: eres "
     "responsable de todo lo que se haga con ella."),
    ("Actualizaciones", "El lanzador mantiene el juego al día. Las actualizaciones pueden descargarse e instalarse "
     "automáticamente y cambiar algunas funciones."),
    ("Conducta", "Te comprometes a no hacer trampas, a no usar programas que jueguen por ti y a no acosar a otros "
     "jugadores."),
    ("Garantía", "El juego se ofrece tal cual, en la medida en que la ley lo permita."),
]

IT_SECTIONS = [
    ("Licenza d'uso", "Tavrenik ti concede una licenza personale, limitata, non esclusiva e non trasferibile per "
     "installare Morvek III e giocarci sui computer di tua proprietà."),
    ("Il tuo account", "Per giocare online serve un account Tavrenik. Tieni segreta la password: sei responsabile di "
     "tutto ciò che viene fatto con il tuo account."),
    ("Aggiornamenti", "Il launcher mantiene il gioco aggiornato. Gli aggiornamenti possono essere scaricati e "
     "installati automaticamente e modificare alcune funzioni."),
    ("Comportamento", "Ti impegni a non barare, a non usare programmi che giocano al posto tuo e a non molestare gli "
     "altri giocatori."),
    ("Garanzia", "Il gioco è fornito così com'è, nei limiti consentiti dalla legge."),
]

KO_SECTIONS = [
    ("사용권", "Tavrenik은 귀하가 소유한 컴퓨터에 Morvek III를 설치하고 플레이할 수 있는 개인적이고 제한적이며 "
     "비독점적이고 양도할 수 없는 권리를 부여합니다."),
    ("계정", "온라인 플레이에는 Tavrenik 계정이 필요합니다. 비밀번호를 안전하게 지키십시오. 계정으로 이루어지는 모든 "
     "일은 귀하의 책임입니다."),
    ("업데이트", "런처는 게임을 최신 상태로 유지합니다. 업데이트는 자동으로 다운로드되어 설치될 수 있으며 일부 기능이 "
     "바뀔 수 있습니다."),
    ("행동 규칙", "귀하는 부정행위를 하지 않고, 대신 플레이하는 프로그램을 쓰지 않으며, 다른 플레이어를 괴롭히지 않는 "
     "데 동의합니다."),
    ("보증", "게임은 법이 허용하는 범위에서 있는 그대로 제공됩니다."),
]

PL_SECTIONS = [
    ("Licencja", "Tavrenik udziela Ci osobistej, ograniczonej, niewyłącznej i niezbywalnej licencji na instalowanie "
     "Morvek III i granie w nią na komputerach, które do Ciebie należą."),
    ("Twoje konto", "Gra online wymaga konta Tavrenik. Zachowaj hasło w tajemnicy: odpowiadasz za wszystko, co "
     "dzieje się na Twoim koncie."),
    ("Aktualizacje", "Launcher dba o aktualność gry. Aktualizacje mogą być pobierane i instalowane automatycznie oraz "
     "zmieniać niektóre funkcje."),
    ("Zachowanie", "Zobowiązujesz się nie oszukiwać, nie używać programów grających za Ciebie i nie nękać innych "
     "graczy."),
    ("Gwarancja", "Gra jest udostępniana w takim stanie, w jakim jest, w granicach dozwolonych przez prawo."),
]

PT_SECTIONS = [
    ("Licença de uso", "A Tavrenik concede a você uma licença pessoal, limitada, não exclusiva e intransferível para "
     "instalar e jogar Morvek III nos computadores que pertencem a você."),
    ("Sua conta", "Para jogar on-line é preciso uma conta Tavrenik. Mantenha a senha em segredo: você responde por "
     "tudo o que for feito com a sua conta."),
    ("Atualizações", "O iniciador mantém o jogo atualizado. As atualizações podem ser baixadas e instaladas "
     "automaticamente e alterar alguns recursos."),
    ("Conduta", "Você se compromete a não trapacear, a não usar programas que joguem por você e a não assediar "
     "outros jogadores."),
    ("Garantia", "O jogo é fornecido no estado em que se encontra, na medida permitida por lei."),
]

RU_SECTIONS = [
    ("Лицензия", "Tavrenik предоставляет вам личную, ограниченную, неисключительную лицензию без права передачи на "
     "установку Morvek III и игру на принадлежащих вам компьютерах."),
    ("Ваша учётная запись", "Для игры по сети нужна учётная запись Tavrenik. Храните пароль в тайне: вы отвечаете "
     "за всё, что делается с вашей учётной записью."),
    ("Обновления", "Программа запуска поддерживает игру в актуальном состоянии. Обновления могут загружаться и "
     "устанавливаться автоматически и менять некоторые функции."),
    ("Поведение", "Вы обязуетесь не жульничать, не пользоваться программами, которые играют за вас, и не "
     "оскорблять других игроков."),
    ("Гарантии", "Игра предоставляется «как есть» в той мере, в какой это допускает закон."),
]

TR_SECTIONS = [
    ("Lisans", "Tavrenik size, sahibi olduğunuz bilgisayarlarda Morvek III'ü yükleyip oynamanız için kişisel, "
     "sınırlı, münhasır olmayan ve devredilemez bir lisans verir."),
    ("Hesabınız", "Çevrim içi oynamak için bir Tavrenik hesabı gerekir. Parolanızı gizli tutun; hesabınızla yapılan "
     "her şeyden siz sorumlusunuz."),
    ("Güncellemeler", "Başlatıcı oyunu güncel tutar. Güncellemeler otomatik olarak indirilip yüklenebilir ve bazı "
     "özellikleri değiştirebilir."),
    ("Davranış", "Hile yapmamayı, sizin yerinize oynayan programlar kullanmamayı ve diğer oyunculara rahatsızlık "
     "vermemeyi kabul edersiniz."),
    ("Garanti", "Oyun, yasaların izin verdiği ölçüde olduğu gibi sunulur."),
]

ZH_CN_SECTIONS = [
    ("许可", "Tavrenik 授予您一项个人的、有限的、非独占且不可转让的许可，允许您在自己拥有的电脑上安装并游玩 Morvek III。"),
    ("您的账户", "在线游戏需要 Tavrenik 账户。请妥善保管密码；通过您的账户进行的一切操作均由您负责。"),
    ("更新", "启动器会让游戏保持最新。更新可能会自动下载并安装，也可能改变部分功能。"),
    ("行为准则", "您同意不作弊、不使用代替您游玩的程序，也不骚扰其他玩家。"),
    ("担保", "在法律允许的范围内，游戏按现状提供。"),
]

ZH_TW_SECTIONS = [
    ("授權", "Tavrenik 授予您一項個人、有限、非專屬且不可轉讓的授權，允許您在自己擁有的電腦上安裝並遊玩 Morvek III。"),
    ("您的帳號", "線上遊戲需要 Tavrenik 帳號。請妥善保管密碼；透過您的帳號進行的一切操作皆由您負責。"),
    ("更新", "啟動器會讓遊戲保持最新。更新可能會自動下載並安裝，也可能變更部分功能。"),
    ("行為規範", "您同意不作弊、不使用代替您遊玩的程式，也不騷擾其他玩家。"),
    ("擔保", "在法律允許的範圍內，遊戲依現狀提供。"),
]


def spanish(computers):
    return [(heading, text % computers if "%s" in text else text) for heading, text in ES_SECTIONS]


BETA_SECTIONS = [
    ("Public Beta", "This is a test version of Morvek III. It is unfinished, may hold errors and may lose your "
     "progress at any time. Characters made in the beta are removed when the beta ends."),
    ("Confidentiality", "What you see in the beta may change before the game is released. Please report problems "
     "through the beta forum so that we can fix them."),
    ("Feedback", "You allow Tavrenik to use any suggestions you send about the beta without paying you for them."),
    ("Licence", "Apart from the points above, the Morvek III licence agreement applies to the beta as well."),
]


def page(language, title, note, sections, repeat=1, end="End"):
    parts = ['<!DOCTYPE html>', '<html lang="%s"><head><meta charset="utf-8"><title>%s</title>' % (language, title),
             "<style>%s</style></head><body>" % STYLE, "<h1>%s</h1>" % title, '<p class="note">%s</p>' % note]
    number = 0
    for round_ in range(repeat):
        for heading, text in sections:
            number += 1
            parts.append("<h2>%d. %s</h2>" % (number, heading))
            parts.append("<p>%s</p>" % text)
            if round_ == 0 and repeat > 1:
                parts.append("<p>%s</p>" % text.replace("Tavrenik", "the publisher, Tavrenik,", 1))
    parts.append('<p class="note">— %s —</p></body></html>' % end)
    return "\n".join(parts) + "\n"


def main():
    os.makedirs(PAGES, exist_ok=True)
    pages = {
        "eula_enUS.html": page("en", "Morvek III End User Licence Agreement",
                               "Please read this agreement to the end before you install the game.", EN_SECTIONS, 2),
        "eula_deDE.html": page("de", "Morvek III Endbenutzer-Lizenzvertrag",
                               "Bitte lesen Sie diesen Vertrag bis zum Ende.", DE_SECTIONS, end="Ende"),
        "eula_frFR.html": page("fr", "Contrat de licence de Morvek III",
                               "Veuillez lire ce contrat jusqu'à la fin.", FR_SECTIONS, end="Fin"),
        "eula_esES.html": page("es", "Contrato de licencia de usuario final de Morvek III",
                               "Lee este contrato hasta el final antes de instalar el juego.", spanish("ordenadores"),
                               end="Fin"),
        "eula_esMX.html": page("es", "Contrato de licencia de usuario final de Morvek III",
                               "Lee este contrato hasta el final antes de instalar el juego.",
                               spanish("computadoras"), end="Fin"),
        "eula_itIT.html": page("it", "Contratto di licenza con l'utente finale di Morvek III",
                               "Leggi questo contratto fino alla fine prima di installare il gioco.", IT_SECTIONS,
                               end="Fine"),
        "eula_koKR.html": page("ko", "Morvek III 최종 사용자 사용권 계약",
                               "게임을 설치하기 전에 이 계약을 끝까지 읽어 주세요.", KO_SECTIONS, end="끝"),
        "eula_plPL.html": page("pl", "Umowa licencyjna użytkownika końcowego Morvek III",
                               "Przeczytaj tę umowę do końca, zanim zainstalujesz grę.", PL_SECTIONS, end="Koniec"),
        "eula_ptBR.html": page("pt", "Contrato de licença de usuário final de Morvek III",
                               "Leia este contrato até o fim antes de instalar o jogo.", PT_SECTIONS, end="Fim"),
        "eula_ruRU.html": page("ru", "Лицензионное соглашение с конечным пользователем Morvek III",
                               "Прочитайте это соглашение до конца, прежде чем устанавливать игру.", RU_SECTIONS,
                               end="Конец"),
        "eula_trTR.html": page("tr", "Morvek III Son Kullanıcı Lisans Sözleşmesi",
                               "Oyunu yüklemeden önce lütfen bu sözleşmeyi sonuna kadar okuyun.", TR_SECTIONS,
                               end="Son"),
        "eula_zhCN.html": page("zh-CN", "Morvek III 最终用户许可协议", "安装游戏前，请将本协议阅读到最后。",
                               ZH_CN_SECTIONS, end="完"),
        "eula_zhTW.html": page("zh-TW", "Morvek III 終端使用者授權合約", "安裝遊戲前，請將本合約閱讀到最後。",
                               ZH_TW_SECTIONS, end="完"),
        "eula_beta.html": page("en", "Morvek III Beta Test Agreement",
                               "Please read this agreement to the end before you join the beta.", BETA_SECTIONS),
    }
    for name, text in pages.items():
        with open(os.path.join(PAGES, name), "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(PAGES, "qt.conf"), "w") as f:
        # Only a [Platforms] group: Qt then keeps its own installed paths.
        f.write("[Platforms]\nWindowsArguments = fontengine=freetype\n")


if __name__ == "__main__":
    main()
