<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>OptionsScreen</name>
    <message>
        <source>You must scroll to the end of the agreement to continue.</source>
        <translation>Scrollen Sie bis zum Ende des Vertrags, um fortzufahren.</translation>
    </message>
    <message>
        <source>Install Folder</source>
        <translation>Zielordner</translation>
    </message>
    <message>
        <source>%1 required</source>
        <translation>%1 benötigt</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>There is already a folder named %1 in this location.  The existing folder will be replaced and any files in it will be deleted.  Is this ok?</source>
        <translation>An diesem Ort gibt es bereits einen Ordner namens %1.  Der Ordner wird ersetzt und alle Dateien darin werden gelöscht.  Einverstanden?</translation>
    </message>
    <message>
        <source>Could not install.</source>
        <translation>Installation nicht möglich.</translation>
    </message>
    <message>
        <source>Please choose another location.</source>
        <translation>Bitte wählen Sie einen anderen Ort.</translation>
    </message>
    <message>
        <source>The selected folder is invalid.</source>
        <translation>Der gewählte Ordner ist ungültig.</translation>
    </message>
    <message>
        <source>There is not enough space on the chosen disk.</source>
        <translation>Auf dem gewählten Laufwerk ist nicht genug Platz.</translation>
    </message>
    <message>
        <source>Disk ejected. Please reinsert disk.</source>
        <translation>Datenträger ausgeworfen. Bitte wieder einlegen.</translation>
    </message>
    <message>
        <source>No network was detected.</source>
        <translation>Kein Netzwerk gefunden.</translation>
    </message>
    <message>
        <source>The selected folder is owned by the Operating System.</source>
        <translation>Der gewählte Ordner gehört dem Betriebssystem.</translation>
    </message>
    <message>
        <source>User does not have permission to write to the selected folder.</source>
        <translation>Sie haben keine Schreibrechte für den gewählten Ordner.</translation>
    </message>
    <message>
        <source>Invalid installation options. Please try again.</source>
        <translation>Ungültige Installationsoptionen. Bitte erneut versuchen.</translation>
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
        <translation>EINRICHTUNG</translation>
    </message>
    <message>
        <source>PLAYABLE</source>
        <translation>SPIELBAR</translation>
    </message>
    <message>
        <source>OPTIMAL</source>
        <translation>OPTIMAL</translation>
    </message>
    <message>
        <source>Game is up to date</source>
        <translation>Das Spiel ist aktuell</translation>
    </message>
    <message>
        <source>UPDATING FILES</source>
        <translation>DATEIEN WERDEN AKTUALISIERT</translation>
    </message>
    <message>
        <source>TOTAL DOWNLOAD REMAINING</source>
        <translation>NOCH ZU LADEN</translation>
    </message>
    <message>
        <source>Install not complete.  Are you sure you wish to cancel?</source>
        <translation>Die Installation ist nicht abgeschlossen.  Wirklich abbrechen?</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Installation läuft...</translation>
    </message>
    <message>
        <source>Install complete</source>
        <translation>Installation abgeschlossen</translation>
    </message>
    <message>
        <source>Canceling...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>Wird vorbereitet...</translation>
    </message>
    <message>
        <source>Launching...</source>
        <translation>Wird gestartet...</translation>
    </message>
    <message>
        <source>Recalibrating...</source>
        <translation>Neu berechnen...</translation>
    </message>
    <message>
        <source>Updating %1 ( %2% )</source>
        <translation>%1 wird aktualisiert ( %2% )</translation>
    </message>
    <message>
        <source>There is not enough disk space to continue. Please free up space to continue.</source>
        <translation>Nicht genug Speicherplatz. Bitte geben Sie Platz frei, um fortzufahren.</translation>
    </message>
    <message>
        <source>The installation disk has been ejected. Please reinsert the disk to continue.</source>
        <translation>Der Installationsdatenträger wurde ausgeworfen. Bitte legen Sie ihn wieder ein.</translation>
    </message>
    <message>
        <source>The network has been disconnected. Please reconnect to continue.</source>
        <translation>Die Netzwerkverbindung wurde getrennt. Bitte verbinden Sie sich erneut.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occured when attempting to download data.</source>
        <translation>Beim Laden der Daten ist ein unbekannter Fehler ( %1 ) aufgetreten.</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Welcome back</source>
        <translation>Willkommen zurück</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Handbuch</translation>
    </message>
</context>
</TS>
