<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Ostrane::FlowController</name>
    <message>
        <source>Failed To Read.</source>
        <translation>Échec de la lecture.</translation>
    </message>
    <message>
        <source>Failed To Write.</source>
        <translation>Échec de l'écriture.</translation>
    </message>
    <message>
        <source>Failed To Download.</source>
        <translation>Échec du téléchargement.</translation>
    </message>
    <message>
        <source>File or Folder Locked.</source>
        <translation>Fichier ou dossier verrouillé.</translation>
    </message>
    <message>
        <source>Failed To Set Permissions.</source>
        <translation>Impossible de définir les autorisations.</translation>
    </message>
    <message>
        <source>Failed To Create Thread.</source>
        <translation>Impossible de créer le thread.</translation>
    </message>
    <message>
        <source>Decryption Error.</source>
        <translation>Erreur de déchiffrement.</translation>
    </message>
    <message>
        <source>Source File Mismatch.</source>
        <translation>Le fichier source ne correspond pas.</translation>
    </message>
    <message>
        <source>Failed to Execute.</source>
        <translation>Échec de l'exécution.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occurred; please restart.</source>
        <translation>Une erreur inconnue ( %1 ) s'est produite ; veuillez redémarrer.</translation>
    </message>
    <message>
        <source>If problems persist contact customer support.</source>
        <translation>Si le problème persiste, contactez le service client.</translation>
    </message>
    <message>
        <source>%1 cannot be installed from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1 ne peut pas être installé depuis un dossier contenant l'un de ces caractères : *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>%1 cannot be launched from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1 ne peut pas être lancé depuis un dossier contenant l'un de ces caractères : *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>An internal error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Une erreur interne s'est produite ; veuillez redémarrer. Si le problème persiste, contactez le service client.</translation>
    </message>
    <message>
        <source>A communication error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Une erreur de communication s'est produite ; veuillez redémarrer. Si le problème persiste, contactez le service client.</translation>
    </message>
    <message>
        <source>Failed to update tools.</source>
        <translation>Impossible de mettre à jour les outils.</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Failed to retrieve %1 properties.</source>
        <translation>Impossible de récupérer les propriétés de %1.</translation>
    </message>
    <message>
        <source>%1: Failed to resolve install data URL from %2.  Please check your internet connection.</source>
        <translation>%1 : impossible d'obtenir l'adresse des données d'installation depuis %2. Vérifiez votre connexion Internet.</translation>
    </message>
    <message>
        <source>The Tavrenik Launcher must be in the same folder as a Tavrenik game.</source>
        <translation>Le launcher Tavrenik doit se trouver dans le même dossier qu'un jeu Tavrenik.</translation>
    </message>
    <message>
        <source>The path to the installer tome %1 has one of the following invalid characters: *&gt;&lt;|?"</source>
        <translation>Le chemin de l'archive d'installation %1 contient l'un de ces caractères non valides : *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>The disc was ejected.  We could not find: %1</source>
        <translation>Le disque a été éjecté. Introuvable : %1</translation>
    </message>
    <message>
        <source>You do not have permissions to read the installer tome file: %1</source>
        <translation>Vous n'avez pas l'autorisation de lire l'archive d'installation : %1</translation>
    </message>
    <message>
        <source>Missing installer tome file: %1</source>
        <translation>Archive d'installation manquante : %1</translation>
    </message>
    <message>
        <source>Unknown Tome Path Error( %1 )</source>
        <translation>Erreur inconnue sur le chemin de l'archive ( %1 )</translation>
    </message>
    <message>
        <source>Failed to download required install data file: %1. Please check your internet configuration.</source>
        <translation>Impossible de télécharger le fichier de données d'installation requis : %1. Vérifiez votre configuration Internet.</translation>
    </message>
    <message>
        <source>Unknown install setup error ( %1 ).</source>
        <translation>Erreur inconnue lors de la préparation de l'installation ( %1 ).</translation>
    </message>
    <message>
        <source>Installed game directory was not found.</source>
        <translation>Le dossier du jeu installé est introuvable.</translation>
    </message>
    <message>
        <source>%1 is already running.</source>
        <translation>%1 est déjà en cours d'exécution.</translation>
    </message>
    <message>
        <source>Game failed to launch.</source>
        <translation>Impossible de lancer le jeu.</translation>
    </message>
    <message>
        <source>Game is already running.</source>
        <translation>Le jeu est déjà en cours d'exécution.</translation>
    </message>
    <message>
        <source>The game could not be uninstalled.</source>
        <translation>Impossible de désinstaller le jeu.</translation>
    </message>
</context>
</TS>
