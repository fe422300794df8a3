<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>OptionsScreen</name>
    <message>
        <source>You must scroll to the end of the agreement to continue.</source>
        <translation>Przewiń umowę do końca, aby kontynuować.</translation>
    </message>
    <message>
        <source>Install Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>%1 required</source>
        <translation>Wymagane: %1</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Wybierz folder</translation>
    </message>
    <message>
        <source>There is already a folder named %1 in this location.  The existing folder will be replaced and any files in it will be deleted.  Is this ok?</source>
        <translation>W tym miejscu jest już folder o nazwie %1.  Zostanie zastąpiony, a wszystkie pliki w nim usunięte.  Kontynuować?</translation>
    </message>
    <message>
        <source>Could not install.</source>
        <translation>Nie można zainstalować.</translation>
    </message>
    <message>
        <source>Please choose another location.</source>
        <translation>Wybierz inne miejsce.</translation>
    </message>
    <message>
        <source>The selected folder is invalid.</source>
        <translation>Wybrany folder jest nieprawidłowy.</translation>
    </message>
    <message>
        <source>There is not enough space on the chosen disk.</source>
        <translation>Na wybranym dysku brakuje miejsca.</translation>
    </message>
    <message>
        <source>Disk ejected. Please reinsert disk.</source>
        <translation>Dysk wysunięty. Włóż go ponownie.</translation>
    </message>
    <message>
        <source>No network was detected.</source>
        <translation>Nie wykryto sieci.</translation>
    </message>
    <message>
        <source>The selected folder is owned by the Operating System.</source>
        <translation>Wybrany folder należy do systemu operacyjnego.</translation>
    </message>
    <message>
        <source>User does not have permission to write to the selected folder.</source>
        <translation>Brak uprawnień do zapisu w wybranym folderze.</translation>
    </message>
    <message>
        <source>Invalid installation options. Please try again.</source>
        <translation>Nieprawidłowe opcje instalacji. Spróbuj ponownie.</translation>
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
        <translation>PRZYGOTOWANIE</translation>
    </message>
    <message>
        <source>PLAYABLE</source>
        <translation>GRYWALNE</translation>
    </message>
    <message>
        <source>OPTIMAL</source>
        <translation>OPTYMALNE</translation>
    </message>
    <message>
        <source>Game is up to date</source>
        <translation>Gra jest aktualna</translation>
    </message>
    <message>
        <source>UPDATING FILES</source>
        <translation>AKTUALIZACJA PLIKÓW</translation>
    </message>
    <message>
        <source>TOTAL DOWNLOAD REMAINING</source>
        <translation>POZOSTAŁO DO POBRANIA</translation>
    </message>
    <message>
        <source>Install not complete.  Are you sure you wish to cancel?</source>
        <translation>Instalacja nie została ukończona.  Czy na pewno anulować?</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Instalowanie...</translation>
    </message>
    <message>
        <source>Install complete</source>
        <translation>Instalacja ukończona</translation>
    </message>
    <message>
        <source>Canceling...</source>
        <translation>Anulowanie...</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>Inicjowanie...</translation>
    </message>
    <message>
        <source>Launching...</source>
        <translation>Uruchamianie...</translation>
    </message>
    <message>
        <source>Recalibrating...</source>
        <translation>Przeliczanie...</translation>
    </message>
    <message>
        <source>Updating %1 ( %2% )</source>
        <translation>Aktualizacja %1 ( %2% )</translation>
    </message>
    <message>
        <source>There is not enough disk space to continue. Please free up space to continue.</source>
        <translation>Za mało miejsca na dysku. Zwolnij miejsce, aby kontynuować.</translation>
    </message>
    <message>
        <source>The installation disk has been ejected. Please reinsert the disk to continue.</source>
        <translation>Dysk instalacyjny został wysunięty. Włóż go ponownie, aby kontynuować.</translation>
    </message>
    <message>
        <source>The network has been disconnected. Please reconnect to continue.</source>
        <translation>Sieć została rozłączona. Połącz się ponownie, aby kontynuować.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occured when attempting to download data.</source>
        <translation>Podczas pobierania danych wystąpił nieznany błąd ( %1 ).</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Welcome back</source>
        <translation>Witaj ponownie</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Instrukcja</translation>
    </message>
</context>
</TS>
