<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>LinkKex</name>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/systemrequirements</source>
        <translation>https://launcher.tavrenik.example/Kex/frFR/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/Kex/frFR/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/Kex/frFR/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/Kex/frFR/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/Kex/frFR/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/Kex/frFR/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/Kex/frFR/launcher/parental-controls</translation>
    </message>
    <message>
        <source>https://update.tavrenik.example/update/Kex-video-enUS.txt</source>
        <translation>https://update.tavrenik.example/update/Kex-video-enUS.txt</translation>
    </message>
    <message>
        <source>https://support.tavrenik.example/support/index.xml</source>
        <translation>https://support.tavrenik.example/support/index.xml</translation>
    </message>
</context>
<context>
    <name>LinkOV2</name>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/systemrequirements</source>
        <translation>https://launcher.tavrenik.example/OV2/frFR/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/OV2/frFR/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/OV2/frFR/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/OV2/frFR/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/OV2/frFR/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/OV2/frFR/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/OV2/frFR/launcher/parental-controls</translation>
    </message>
    <message>
        <source>https://update.tavrenik.example/update/ov2-video-enUS.txt</source>
        <translation>https://update.tavrenik.example/update/ov2-video-enUS.txt</translation>
    </message>
    <message>
        <source>https://support.tavrenik.example/support/index.xml</source>
        <translation>https://support.tavrenik.example/support/index.xml</translation>
    </message>
</context>
<context>
    <name>LinkZ4</name>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/systemrequirements</source>
        <translation>https://launcher.tavrenik.example/Z4/frFR/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/patchnotes</source>
        <translation>https://launcher.tavrenik.example/Z4/frFR/launcher/patchnotes</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/news</source>
        <translation>https://launcher.tavrenik.example/Z4/frFR/launcher/news</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/Z4/frFR/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/Z4/frFR/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/Z4/frFR/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/Z4/frFR/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/Z4/frFR/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/Z4/frFR/launcher/parental-controls</translation>
    </message>
    <message>
        <source>https://update.tavrenik.example/update/z4-video-enUS.txt</source>
        <translation>https://update.tavrenik.example/update/z4-video-enUS.txt</translation>
    </message>
    <message>
        <source>https://support.tavrenik.example/support/index.xml</source>
        <translation>https://support.tavrenik.example/support/index.xml</translation>
    </message>
</context>
<context>
    <name>MinSpecKex</name>
    <message>
        <source>1GB System Memory</source>
        <translation>1 Go de mémoire vive</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista avec le Service Pack 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP avec le Service Pack 3</translation>
    </message>
    <message>
        <source>1.6GHz Processor Speed</source>
        <translation>Processeur à 1,6 GHz</translation>
    </message>
    <message>
        <source>512MB System Memory</source>
        <translation>512 Mo de mémoire vive</translation>
    </message>
    <message>
        <source>World of Kelvast requires a newer operating system to run.</source>
        <translation>World of Kelvast nécessite un système d'exploitation plus récent.</translation>
    </message>
</context>
<context>
    <name>MinSpecOV2</name>
    <message>
        <source>2GB System Memory</source>
        <translation>2 Go de mémoire vive</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista avec le Service Pack 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP avec le Service Pack 3</translation>
    </message>
    <message>
        <source>2.6GHz Pentium 4 or equivalent AMD Athlon processor</source>
        <translation>Pentium 4 à 2,6 GHz ou processeur AMD Athlon équivalent</translation>
    </message>
    <message>
        <source>1.5GB System Memory</source>
        <translation>1,5 Go de mémoire vive</translation>
    </message>
    <message>
        <source>1GB System Memory</source>
        <translation>1 Go de mémoire vive</translation>
    </message>
    <message>
        <source>Orvalith II requires a newer operating system to run.</source>
        <translation>Orvalith II nécessite un système d'exploitation plus récent.</translation>
    </message>
</context>
<context>
    <name>MinSpecZ4</name>
    <message>
        <source>2GB System Memory</source>
        <translation>2 Go de mémoire vive</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista avec le Service Pack 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP avec le Service Pack 3</translation>
    </message>
    <message>
        <source>Pentium D 2.8GHz or AMD Athlon 64 X2 4400+</source>
        <translation>Pentium D à 2,8 GHz ou AMD Athlon 64 X2 4400+</translation>
    </message>
    <message>
        <source>1.5GB System Memory</source>
        <translation>1,5 Go de mémoire vive</translation>
    </message>
    <message>
        <source>1GB System Memory</source>
        <translation>1 Go de mémoire vive</translation>
    </message>
    <message>
        <source>Morvek III requires a newer operating system to run.</source>
        <translation>Morvek III nécessite un système d'exploitation plus récent.</translation>
    </message>
</context>
<context>
    <name>Ostrane::MainWindow</name>
    <message>
        <source>Please run the game launcher from your game directory.</source>
        <translation>Veuillez démarrer le lanceur depuis le dossier de votre jeu.</translation>
    </message>
    <message>
        <source>Product code ( %1 ) not recognized.</source>
        <translation>Code produit ( %1 ) inconnu.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Reset Game Preferences</source>
        <translation>Réinitialiser les préférences du jeu</translation>
    </message>
    <message>
        <source>Downloader Preferences</source>
        <translation>Préférences de téléchargement</translation>
    </message>
    <message>
        <source>Parental Controls</source>
        <translation>Contrôle parental</translation>
    </message>
    <message>
        <source>Download Public Test</source>
        <translation>Télécharger le test public</translation>
    </message>
    <message>
        <source>Play Public Test</source>
        <translation>Jouer au test public</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Downloader Connection Info</source>
        <translation>Informations de connexion du téléchargement</translation>
    </message>
    <message>
        <source>Community Website</source>
        <translation>Site de la communauté</translation>
    </message>
    <message>
        <source>Forums</source>
        <translation>Forums</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Technical Support</source>
        <translation>Assistance technique</translation>
    </message>
    <message>
        <source>Are you sure you want to reset all game preferences?</source>
        <translation>Voulez-vous vraiment réinitialiser toutes les préférences du jeu ?</translation>
    </message>
</context>
<context>
    <name>OstraneCommon</name>
    <message>
        <source>Tavrenik Launcher</source>
        <translation>Lanceur Tavrenik</translation>
    </message>
</context>
<context>
    <name>ProductKex</name>
    <message>
        <source>World of Kelvast</source>
        <translation>World of Kelvast</translation>
    </message>
</context>
<context>
    <name>ProductOV2</name>
    <message>
        <source>Orvalith II</source>
        <translation>Orvalith II</translation>
    </message>
</context>
<context>
    <name>ProductZ4</name>
    <message>
        <source>Morvek III</source>
        <translation>Morvek III</translation>
    </message>
    <message>
        <source>Morvek III Beta</source>
        <translation>Morvek III Beta</translation>
    </message>
</context>
<context>
    <name>Sizes</name>
    <message>
        <source> Bytes</source>
        <translation> octets</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>Ko</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>Go</translation>
    </message>
</context>
</TS>
