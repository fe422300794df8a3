<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>ConnectionInfoDialog</name>
    <message>
        <source>Connection Information</source>
        <translation>Informations de connexion</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Couldn't get download connection information.</source>
        <translation>Impossible d'obtenir les informations de connexion du téléchargement.</translation>
    </message>
    <message>
        <source>There is no download in progress.</source>
        <translation>Aucun téléchargement en cours.</translation>
    </message>
    <message>
        <source>Completed: %1 of %2 ( %3% )</source>
        <translation>Terminé : %1 sur %2 ( %3% )</translation>
    </message>
    <message>
        <source>Downloaded: %1</source>
        <translation>Téléchargé : %1</translation>
    </message>
    <message>
        <source>Download Rate: %1/s</source>
        <translation>Débit : %1/s</translation>
    </message>
    <message>
        <source>Local Address: %1</source>
        <translation>Adresse locale : %1</translation>
    </message>
    <message>
        <source>Public Address: %1</source>
        <translation>Adresse publique : %1</translation>
    </message>
    <message>
        <source>P2P Downloaded: %1</source>
        <translation>P2P téléchargé : %1</translation>
    </message>
    <message>
        <source>P2P Download Rate: %1/s</source>
        <translation>Débit P2P : %1/s</translation>
    </message>
    <message>
        <source>Direct Downloaded: %1</source>
        <translation>Direct : %1</translation>
    </message>
    <message>
        <source>Direct Download Rate: %1/s</source>
        <translation>Débit direct : %1/s</translation>
    </message>
    <message>
        <source>Uploaded: %1</source>
        <translation>Envoyé : %1</translation>
    </message>
    <message>
        <source>Upload Rate: %1/s</source>
        <translation>Envoi : %1/s</translation>
    </message>
</context>
<context>
    <name>DownloaderPreferenceDialog</name>
    <message>
        <source>Downloader Preferences</source>
        <translation>Préférences de téléchargement</translation>
    </message>
    <message>
        <source>Allow quick play regardless of network speed</source>
        <translation>Jouer vite quel que soit le réseau</translation>
    </message>
    <message>
        <source>By checking this option you can start to play more quickly and continue to download game data while you play. If you have low bandwidth your game performance may suffer.</source>
        <translation>Avec cette option, vous jouez plus tôt et les données du jeu continuent de se télécharger pendant la partie. Avec une connexion lente, le jeu peut en souffrir.</translation>
    </message>
    <message>
        <source>Enable Peer-to-Peer Transfer</source>
        <translation>Transfert pair à pair</translation>
    </message>
    <message>
        <source>In some situations, you may need to disable Peer-to-Peer Transfer.</source>
        <translation>Dans certains cas, vous devrez désactiver le transfert pair à pair.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>InstallScreen</name>
    <message>
        <source>Welcome</source>
        <translation>Bienvenue</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installer</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionDialog</name>
    <message>
        <source>Install Languages</source>
        <translation>Langues</translation>
    </message>
    <message>
        <source>Choose the languages to install:</source>
        <translation>Choisissez les langues à installer :</translation>
    </message>
    <message>
        <source>Please choose at least one language.</source>
        <translation>Veuillez choisir au moins une langue.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Son</translation>
    </message>
</context>
<context>
    <name>MinimumSpecificationsDialog</name>
    <message>
        <source>Unable to Install</source>
        <translation>Installation impossible</translation>
    </message>
    <message>
        <source>Below Minimum Specifications</source>
        <translation>Sous la configuration minimale</translation>
    </message>
    <message>
        <source>Required Specifications:</source>
        <translation>Configuration requise :</translation>
    </message>
    <message>
        <source>More Information</source>
        <translation>En savoir plus</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OptionsScreen</name>
    <message>
        <source>Please read the license agreement to the end.</source>
        <translation>Veuillez lire le contrat de licence jusqu'au bout.</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Langues</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>Accepter</translation>
    </message>
</context>
<context>
    <name>ProgressScreen</name>
    <message>
        <source>Play</source>
        <translation>Jouer</translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Play</source>
        <translation>Jouer</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installer</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>RelaunchDialog</name>
    <message>
        <source>Update Required</source>
        <translation>Mise à jour requise</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>Mise à jour disponible</translation>
    </message>
    <message>
        <source>A critical update is available for the %1 launcher. Please restart the launcher to automatically apply the update.</source>
        <translation>Une mise à jour critique du lanceur de %1 est disponible. Redémarrez le lanceur pour l'appliquer automatiquement.</translation>
    </message>
    <message>
        <source>An update is available for the %1 launcher. The update will be installed automatically the next time you start the launcher.</source>
        <translation>Une mise à jour du lanceur de %1 est disponible. Elle sera installée automatiquement au prochain démarrage du lanceur.</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Redémarrer</translation>
    </message>
    <message>
        <source>Restart Launcher</source>
        <translation>Redémarrer le lanceur</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
</context>
</TS>
