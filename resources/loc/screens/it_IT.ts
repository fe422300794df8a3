<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>OptionsScreen</name>
    <message>
        <source>You must scroll to the end of the agreement to continue.</source>
        <translation>Scorri fino alla fine del contratto per continuare.</translation>
    </message>
    <message>
        <source>Install Folder</source>
        <translation>Cartella</translation>
    </message>
    <message>
        <source>%1 required</source>
        <translation>%1 necessari</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Scegli una cartella</translation>
    </message>
    <message>
        <source>There is already a folder named %1 in this location.  The existing folder will be replaced and any files in it will be deleted.  Is this ok?</source>
        <translation>In questa posizione esiste già una cartella chiamata %1.  Verrà sostituita e tutti i suoi file saranno eliminati.  Va bene?</translation>
    </message>
    <message>
        <source>Could not install.</source>
        <translation>Impossibile installare.</translation>
    </message>
    <message>
        <source>Please choose another location.</source>
        <translation>Scegli un'altra posizione.</translation>
    </message>
    <message>
        <source>The selected folder is invalid.</source>
        <translation>La cartella scelta non è valida.</translation>
    </message>
    <message>
        <source>There is not enough space on the chosen disk.</source>
        <translation>Spazio insufficiente sul disco scelto.</translation>
    </message>
    <message>
        <source>Disk ejected. Please reinsert disk.</source>
        <translation>Disco espulso. Reinseriscilo.</translation>
    </message>
    <message>
        <source>No network was detected.</source>
        <translation>Nessuna rete rilevata.</translation>
    </message>
    <message>
        <source>The selected folder is owned by the Operating System.</source>
        <translation>La cartella scelta appartiene al sistema operativo.</translation>
    </message>
    <message>
        <source>User does not have permission to write to the selected folder.</source>
        <translation>Non hai i permessi di scrittura per la cartella scelta.</translation>
    </message>
    <message>
        <source>Invalid installation options. Please try again.</source>
        <translation>Opzioni di installazione non valide. Riprova.</translation>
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
        <translation>PREPARAZIONE</translation>
    </message>
    <message>
        <source>PLAYABLE</source>
        <translation>GIOCABILE</translation>
    </message>
    <message>
        <source>OPTIMAL</source>
        <translation>OTTIMALE</translation>
    </message>
    <message>
        <source>Game is up to date</source>
        <translation>Il gioco è aggiornato</translation>
    </message>
    <message>
        <source>UPDATING FILES</source>
        <translation>AGGIORNAMENTO FILE</translation>
    </message>
    <message>
        <source>TOTAL DOWNLOAD REMAINING</source>
        <translation>DOWNLOAD RIMANENTE</translation>
    </message>
    <message>
        <source>Install not complete.  Are you sure you wish to cancel?</source>
        <translation>Installazione non completata.  Vuoi davvero annullarla?</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Installazione...</translation>
    </message>
    <message>
        <source>Install complete</source>
        <translation>Installazione completata</translation>
    </message>
    <message>
        <source>Canceling...</source>
        <translation>Annullamento...</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>Inizializzazione...</translation>
    </message>
    <message>
        <source>Launching...</source>
        <translation>Avvio...</translation>
    </message>
    <message>
        <source>Recalibrating...</source>
        <translation>Ricalcolo...</translation>
    </message>
    <message>
        <source>Updating %1 ( %2% )</source>
        <translation>Aggiornamento di %1 ( %2% )</translation>
    </message>
    <message>
        <source>There is not enough disk space to continue. Please free up space to continue.</source>
        <translation>Spazio su disco insufficiente. Libera spazio per continuare.</translation>
    </message>
    <message>
        <source>The installation disk has been ejected. Please reinsert the disk to continue.</source>
        <translation>Il disco di installazione è stato espulso. Reinseriscilo per continuare.</translation>
    </message>
    <message>
        <source>The network has been disconnected. Please reconnect to continue.</source>
        <translation>La rete è stata disconnessa. Riconnettiti per continuare.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occured when attempting to download data.</source>
        <translation>Si è verificato un errore sconosciuto ( %1 ) durante il download dei dati.</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Welcome back</source>
        <translation>Bentornato</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuale</translation>
    </message>
</context>
</TS>
