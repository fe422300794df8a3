<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ConnectionInfoDialog</name>
    <message>
        <source>Connection Information</source>
        <translation>Informacje o połączeniu</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Couldn't get download connection information.</source>
        <translation>Nie udało się pobrać informacji o połączeniu.</translation>
    </message>
    <message>
        <source>There is no download in progress.</source>
        <translation>Brak pobierania w toku.</translation>
    </message>
    <message>
        <source>Completed: %1 of %2 ( %3% )</source>
        <translation>Ukończono: %1 z %2 ( %3% )</translation>
    </message>
    <message>
        <source>Downloaded: %1</source>
        <translation>Pobrano: %1</translation>
    </message>
    <message>
        <source>Download Rate: %1/s</source>
        <translation>Pobieranie: %1/s</translation>
    </message>
    <message>
        <source>Local Address: %1</source>
        <translation>Adres lokalny: %1</translation>
    </message>
    <message>
        <source>Public Address: %1</source>
        <translation>Adres publiczny: %1</translation>
    </message>
    <message>
        <source>P2P Downloaded: %1</source>
        <translation>P2P pobrano: %1</translation>
    </message>
    <message>
        <source>P2P Download Rate: %1/s</source>
        <translation>P2P: %1/s</translation>
    </message>
    <message>
        <source>Direct Downloaded: %1</source>
        <translation>Bezpośrednio: %1</translation>
    </message>
    <message>
        <source>Direct Download Rate: %1/s</source>
        <translation>Bezpośrednio: %1/s</translation>
    </message>
    <message>
        <source>Uploaded: %1</source>
        <translation>Wysłano: %1</translation>
    </message>
    <message>
        <source>Upload Rate: %1/s</source>
        <translation>Wysyłanie: %1/s</translation>
    </message>
</context>
<context>
    <name>DownloaderPreferenceDialog</name>
    <message>
        <source>Downloader Preferences</source>
        <translation>Ustawienia pobierania</translation>
    </message>
    <message>
        <source>Allow quick play regardless of network speed</source>
        <translation>Szybka gra bez względu na sieć</translation>
    </message>
    <message>
        <source>By checking this option you can start to play more quickly and continue to download game data while you play. If you have low bandwidth your game performance may suffer.</source>
        <translation>Ta opcja pozwala zacząć grać wcześniej, a dane gry pobierają się dalej w trakcie gry. Przy słabym łączu gra może działać gorzej.</translation>
    </message>
    <message>
        <source>Enable Peer-to-Peer Transfer</source>
        <translation>Przesyłanie peer-to-peer</translation>
    </message>
    <message>
        <source>In some situations, you may need to disable Peer-to-Peer Transfer.</source>
        <translation>W niektórych sytuacjach trzeba wyłączyć przesyłanie peer-to-peer.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>InstallScreen</name>
    <message>
        <source>Welcome</source>
        <translation>Witaj</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Zainstaluj</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Instrukcja</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Wyjdź</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionDialog</name>
    <message>
        <source>Install Languages</source>
        <translation>Języki</translation>
    </message>
    <message>
        <source>Choose the languages to install:</source>
        <translation>Wybierz języki do instalacji:</translation>
    </message>
    <message>
        <source>Please choose at least one language.</source>
        <translation>Wybierz co najmniej jeden język.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Options</source>
        <translation>Opcje</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Informacje</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Dźwięk</translation>
    </message>
</context>
<context>
    <name>MinimumSpecificationsDialog</name>
    <message>
        <source>Unable to Install</source>
        <translation>Nie można zainstalować</translation>
    </message>
    <message>
        <source>Below Minimum Specifications</source>
        <translation>Poniżej wymagań</translation>
    </message>
    <message>
        <source>Required Specifications:</source>
        <translation>Wymagania:</translation>
    </message>
    <message>
        <source>More Information</source>
        <translation>Więcej</translation>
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
        <translation>Przeczytaj umowę licencyjną do końca.</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Zmień</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Języki</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>Akceptuję</translation>
    </message>
</context>
<context>
    <name>ProgressScreen</name>
    <message>
        <source>Play</source>
        <translation>Graj</translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>Yes</source>
        <translation>Tak</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Play</source>
        <translation>Graj</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Zainstaluj</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Wyjdź</translation>
    </message>
</context>
<context>
    <name>RelaunchDialog</name>
    <message>
        <source>Update Required</source>
        <translation>Wymagana aktualizacja</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>Dostępna aktualizacja</translation>
    </message>
    <message>
        <source>A critical update is available for the %1 launcher. Please restart the launcher to automatically apply the update.</source>
        <translation>Dostępna jest krytyczna aktualizacja launchera %1. Uruchom launcher ponownie, aby ją automatycznie zastosować.</translation>
    </message>
    <message>
        <source>An update is available for the %1 launcher. The update will be installed automatically the next time you start the launcher.</source>
        <translation>Dostępna jest aktualizacja launchera %1. Zostanie zainstalowana automatycznie przy następnym uruchomieniu.</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Uruchom ponownie</translation>
    </message>
    <message>
        <source>Restart Launcher</source>
        <translation>Uruchom ponownie</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Pomiń</translation>
    </message>
</context>
</TS>
