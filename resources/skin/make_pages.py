#!/usr/bin/env python3
"""Writes the licence-agreement pages that the options screen shows, in the
skin's dark style: the full English agreement (long enough to scroll), a
German and a French one, and the agreement of the public beta."""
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

BETA_SECTIONS = [
    ("Public Beta", "This is a test version of Morvek III. It is unfinished, may hold errors and may lose your "
     "progress at any time. Characters made in the beta are removed when the beta ends."),
    ("Confidentiality", "What you see in the beta may change before the game is released. Please report problems "
     "through the beta forum so that we can fix them."),
    ("Feedback", "You allow Tavrenik to use any suggestions you send about the beta without paying you for them."),
    ("Licence", "Apart from the points above, the Morvek III licence agreement applies to the beta as well."),
]


def page(language, title, note, sections, repeat=1):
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
    parts.append('<p class="note">— End —</p></body></html>')
    return "\n".join(parts) + "\n"


def main():
    os.makedirs(PAGES, exist_ok=True)
    pages = {
        "eula_enUS.html": page("en", "Morvek III End User Licence Agreement",
                               "Please read this agreement to the end before you install the game.", EN_SECTIONS, 2),
        "eula_deDE.html": page("de", "Morvek III Endbenutzer-Lizenzvertrag",
                               "Bitte lesen Sie diesen Vertrag bis zum Ende.", DE_SECTIONS),
        "eula_frFR.html": page("fr", "Contrat de licence de Morvek III",
                               "Veuillez lire ce contrat jusqu'à la fin.", FR_SECTIONS),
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
