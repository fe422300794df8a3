<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>OptionsScreen</name>
    <message>
        <source>You must scroll to the end of the agreement to continue.</source>
        <translation>Faites défiler le contrat jusqu'au bout pour continuer.</translation>
    </message>
    <message>
        <source>Install Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>%1 required</source>
        <translation>%1 requis</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Choisir un dossier</translation>
    </message>
    <message>
        <source>There is already a folder named %1 in this location.  The existing folder will be replaced and any files in it will be deleted.  Is this ok?</source>
        <translation>Un dossier nommé %1 existe déjà à cet emplacement.  Il sera remplacé et tous ses fichiers seront supprimés.  Continuer ?</translation>
    </message>
    <message>
        <source>Could not install.</source>
        <translation>Installation impossible.</translation>
    </message>
    <message>
        <source>Please choose another location.</source>
        <translation>Veuillez choisir un autre emplacement.</translation>
    </message>
    <message>
        <source>The selected folder is invalid.</source>
        <translation>Le dossier choisi n'est pas valide.</translation>
    </message>
    <message>
        <source>There is not enough space on the chosen disk.</source>
        <translation>Il n'y a pas assez d'espace sur le disque choisi.</translation>
    </message>
    <message>
        <source>Disk ejected. Please reinsert disk.</source>
        <translation>Disque éjecté. Veuillez le réinsérer.</translation>
    </message>
    <message>
        <source>No network was detected.</source>
        <translation>Aucun réseau détecté.</translation>
    </message>
    <message>
        <source>The selected folder is owned by the Operating System.</source>
        <translation>Le dossier choisi appartient au système d'exploitation.</translation>
    </message>
    <message>
        <source>User does not have permission to write to the selected folder.</source>
        <translation>Vous n'avez pas le droit d'écrire dans le dossier choisi.</translation>
    </message>
    <message>
        <source>Invalid installation options. Please try again.</source>
        <translation>Options d'installation non valides. Veuillez réessayer.</translation>
    </message>
</context>
<context>
    <name>Ostrane::MainWindow</name>
</context>
<context>
    <name>ProgressScreen</name>
    <message>
        <source>https://launcher.tavrenik.example/</source>
        <translation>https://launcher.tavrenik.example/</translation>
    </message>
    <message>
        <source>SETUP</source>
        <translation>PRÉPARATION</translation>
    </message>
    <message>
        <source>PLAYABLE</source>
        <translation>JOUABLE</translation>
    </message>
    <message>
        <source>OPTIMAL</source>
        <translation>OPTIMAL</translation>
    </message>
    <message>
        <source>Game is up to date</source>
        <translation>Le jeu est à jour</translation>
    </message>
    <message>
        <source>UPDATING FILES</source>
        <translation>MISE À JOUR DES FICHIERS</translation>
    </message>
    <message>
        <source>TOTAL DOWNLOAD REMAINING</source>
        <translation>RESTE À TÉLÉCHARGER</translation>
    </message>
    <message>
        <source>Install not complete.  Are you sure you wish to cancel?</source>
        <translation>L'installation n'est pas terminée.  Voulez-vous vraiment l'annuler ?</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Installation...</translation>
    </message>
    <message>
        <source>Install complete</source>
        <translation>Installation terminée</translation>
    </message>
    <message>
        <source>Canceling...</source>
        <translation>Annulation...</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>Initialisation...</translation>
    </message>
    <message>
        <source>Launching...</source>
        <translation>Lancement...</translation>
    </message>
    <message>
        <source>Recalibrating...</source>
        <translation>Recalcul...</translation>
    </message>
    <message>
        <source>Updating %1 ( %2% )</source>
        <translation>Mise à jour de %1 ( %2% )</translation>
    </message>
    <message>
        <source>There is not enough disk space to continue. Please free up space to continue.</source>
        <translation>Espace disque insuffisant. Veuillez libérer de l'espace pour continuer.</translation>
    </message>
    <message>
        <source>The installation disk has been ejected. Please reinsert the disk to continue.</source>
        <translation>Le disque d'installation a été éjecté. Veuillez le réinsérer pour continuer.</translation>
    </message>
    <message>
        <source>The network has been disconnected. Please reconnect to continue.</source>
        <translation>Le réseau a été déconnecté. Veuillez vous reconnecter pour continuer.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occured when attempting to download data.</source>
        <translation>Une erreur inconnue ( %1 ) s'est produite lors du téléchargement des données.</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Welcome back</source>
        <translation>Bon retour</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuel</translation>
    </message>
</context>
</TS>
