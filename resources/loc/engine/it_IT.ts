<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Ostrane::FlowController</name>
    <message>
        <source>Failed To Read.</source>
        <translation>Lettura non riuscita.</translation>
    </message>
    <message>
        <source>Failed To Write.</source>
        <translation>Scrittura non riuscita.</translation>
    </message>
    <message>
        <source>Failed To Download.</source>
        <translation>Download non riuscito.</translation>
    </message>
    <message>
        <source>File or Folder Locked.</source>
        <translation>File o cartella bloccati.</translation>
    </message>
    <message>
        <source>Failed To Set Permissions.</source>
        <translation>Impossibile impostare le autorizzazioni.</translation>
    </message>
    <message>
        <source>Failed To Create Thread.</source>
        <translation>Impossibile creare il thread.</translation>
    </message>
    <message>
        <source>Decryption Error.</source>
        <translation>Errore di decrittazione.</translation>
    </message>
    <message>
        <source>Source File Mismatch.</source>
        <translation>Il file di origine non corrisponde.</translation>
    </message>
    <message>
        <source>Failed to Execute.</source>
        <translation>Esecuzione non riuscita.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occurred; please restart.</source>
        <translation>Si è verificato un errore sconosciuto ( %1 ); riavvia.</translation>
    </message>
    <message>
        <source>If problems persist contact customer support.</source>
        <translation>Se il problema persiste, contatta l'assistenza clienti.</translation>
    </message>
    <message>
        <source>%1 cannot be installed from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>Impossibile installare %1 da una cartella che contiene uno di questi caratteri: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>%1 cannot be launched from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>Impossibile avviare %1 da una cartella che contiene uno di questi caratteri: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>An internal error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Si è verificato un errore interno; riavvia. Se il problema persiste, contatta l'assistenza clienti.</translation>
    </message>
    <message>
        <source>A communication error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Si è verificato un errore di comunicazione; riavvia. Se il problema persiste, contatta l'assistenza clienti.</translation>
    </message>
    <message>
        <source>Failed to update tools.</source>
        <translation>Impossibile aggiornare gli strumenti.</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Strumenti</translation>
    </message>
    <message>
        <source>Failed to retrieve %1 properties.</source>
        <translation>Impossibile recuperare le proprietà di %1.</translation>
    </message>
    <message>
        <source>%1: Failed to resolve install data URL from %2.  Please check your internet connection.</source>
        <translation>%1: impossibile ottenere l'indirizzo dei dati di installazione da %2. Controlla la connessione a Internet.</translation>
    </message>
    <message>
        <source>The Tavrenik Launcher must be in the same folder as a Tavrenik game.</source>
        <translation>Il launcher Tavrenik deve trovarsi nella stessa cartella di un gioco Tavrenik.</translation>
    </message>
    <message>
        <source>The path to the installer tome %1 has one of the following invalid characters: *&gt;&lt;|?"</source>
        <translation>Il percorso dell'archivio di installazione %1 contiene uno di questi caratteri non validi: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>The disc was ejected.  We could not find: %1</source>
        <translation>Il disco è stato espulso. Impossibile trovare: %1</translation>
    </message>
    <message>
        <source>You do not have permissions to read the installer tome file: %1</source>
        <translation>Non hai l'autorizzazione a leggere l'archivio di installazione: %1</translation>
    </message>
    <message>
        <source>Missing installer tome file: %1</source>
        <translation>Archivio di installazione mancante: %1</translation>
    </message>
    <message>
        <source>Unknown Tome Path Error( %1 )</source>
        <translation>Errore sconosciuto nel percorso dell'archivio ( %1 )</translation>
    </message>
    <message>
        <source>Failed to download required install data file: %1. Please check your internet configuration.</source>
        <translation>Impossibile scaricare il file di dati di installazione richiesto: %1. Controlla la configurazione di Internet.</translation>
    </message>
    <message>
        <source>Unknown install setup error ( %1 ).</source>
        <translation>Errore sconosciuto nella preparazione dell'installazione ( %1 ).</translation>
    </message>
    <message>
        <source>Installed game directory was not found.</source>
        <translation>Impossibile trovare la cartella del gioco installato.</translation>
    </message>
    <message>
        <source>%1 is already running.</source>
        <translation>%1 è già in esecuzione.</translation>
    </message>
    <message>
        <source>Game failed to launch.</source>
        <translation>Impossibile avviare il gioco.</translation>
    </message>
    <message>
        <source>Game is already running.</source>
        <translation>Il gioco è già in esecuzione.</translation>
    </message>
    <message>
        <source>The game could not be uninstalled.</source>
        <translation>Impossibile disinstallare il gioco.</translation>
    </message>
</context>
</TS>
