<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Ostrane::FlowController</name>
    <message>
        <source>Failed To Read.</source>
        <translation>Lesen fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Failed To Write.</source>
        <translation>Schreiben fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Failed To Download.</source>
        <translation>Download fehlgeschlagen.</translation>
    </message>
    <message>
        <source>File or Folder Locked.</source>
        <translation>Datei oder Ordner gesperrt.</translation>
    </message>
    <message>
        <source>Failed To Set Permissions.</source>
        <translation>Berechtigungen konnten nicht gesetzt werden.</translation>
    </message>
    <message>
        <source>Failed To Create Thread.</source>
        <translation>Thread konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>Decryption Error.</source>
        <translation>Entschlüsselungsfehler.</translation>
    </message>
    <message>
        <source>Source File Mismatch.</source>
        <translation>Quelldatei stimmt nicht überein.</translation>
    </message>
    <message>
        <source>Failed to Execute.</source>
        <translation>Ausführung fehlgeschlagen.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occurred; please restart.</source>
        <translation>Ein unbekannter Fehler ( %1 ) ist aufgetreten. Bitte starten Sie neu.</translation>
    </message>
    <message>
        <source>If problems persist contact customer support.</source>
        <translation>Falls das Problem bestehen bleibt, wenden Sie sich an den Kundendienst.</translation>
    </message>
    <message>
        <source>%1 cannot be installed from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1 kann nicht aus einem Ordner installiert werden, dessen Name eines dieser Zeichen enthält: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>%1 cannot be launched from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1 kann nicht aus einem Ordner gestartet werden, dessen Name eines dieser Zeichen enthält: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>An internal error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Ein interner Fehler ist aufgetreten. Bitte starten Sie neu. Falls das Problem bestehen bleibt, wenden Sie sich an den Kundendienst.</translation>
    </message>
    <message>
        <source>A communication error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Ein Kommunikationsfehler ist aufgetreten. Bitte starten Sie neu. Falls das Problem bestehen bleibt, wenden Sie sich an den Kundendienst.</translation>
    </message>
    <message>
        <source>Failed to update tools.</source>
        <translation>Die Werkzeuge konnten nicht aktualisiert werden.</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Failed to retrieve %1 properties.</source>
        <translation>Die Eigenschaften von %1 konnten nicht abgerufen werden.</translation>
    </message>
    <message>
        <source>%1: Failed to resolve install data URL from %2.  Please check your internet connection.</source>
        <translation>%1: Die Adresse der Installationsdaten konnte nicht über %2 ermittelt werden. Bitte prüfen Sie Ihre Internetverbindung.</translation>
    </message>
    <message>
        <source>The Tavrenik Launcher must be in the same folder as a Tavrenik game.</source>
        <translation>Der Tavrenik-Launcher muss sich im selben Ordner wie ein Tavrenik-Spiel befinden.</translation>
    </message>
    <message>
        <source>The path to the installer tome %1 has one of the following invalid characters: *&gt;&lt;|?"</source>
        <translation>Der Pfad zum Installationsarchiv %1 enthält eines dieser ungültigen Zeichen: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>The disc was ejected.  We could not find: %1</source>
        <translation>Der Datenträger wurde ausgeworfen. Nicht gefunden: %1</translation>
    </message>
    <message>
        <source>You do not have permissions to read the installer tome file: %1</source>
        <translation>Sie haben keine Leseberechtigung für das Installationsarchiv: %1</translation>
    </message>
    <message>
        <source>Missing installer tome file: %1</source>
        <translation>Installationsarchiv fehlt: %1</translation>
    </message>
    <message>
        <source>Unknown Tome Path Error( %1 )</source>
        <translation>Unbekannter Fehler beim Archivpfad ( %1 )</translation>
    </message>
    <message>
        <source>Failed to download required install data file: %1. Please check your internet configuration.</source>
        <translation>Die benötigte Installationsdatei %1 konnte nicht heruntergeladen werden. Bitte prüfen Sie Ihre Interneteinstellungen.</translation>
    </message>
    <message>
        <source>Unknown install setup error ( %1 ).</source>
        <translation>Unbekannter Fehler bei der Installationsvorbereitung ( %1 ).</translation>
    </message>
    <message>
        <source>Installed game directory was not found.</source>
        <translation>Der Ordner des installierten Spiels wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>%1 is already running.</source>
        <translation>%1 läuft bereits.</translation>
    </message>
    <message>
        <source>Game failed to launch.</source>
        <translation>Das Spiel konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Game is already running.</source>
        <translation>Das Spiel läuft bereits.</translation>
    </message>
    <message>
        <source>The game could not be uninstalled.</source>
        <translation>Das Spiel konnte nicht deinstalliert werden.</translation>
    </message>
</context>
</TS>
