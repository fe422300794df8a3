<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>Ostrane::FlowController</name>
    <message>
        <source>Failed To Read.</source>
        <translation>Odczyt nie powiódł się.</translation>
    </message>
    <message>
        <source>Failed To Write.</source>
        <translation>Zapis nie powiódł się.</translation>
    </message>
    <message>
        <source>Failed To Download.</source>
        <translation>Pobieranie nie powiodło się.</translation>
    </message>
    <message>
        <source>File or Folder Locked.</source>
        <translation>Plik lub folder jest zablokowany.</translation>
    </message>
    <message>
        <source>Failed To Set Permissions.</source>
        <translation>Nie udało się ustawić uprawnień.</translation>
    </message>
    <message>
        <source>Failed To Create Thread.</source>
        <translation>Nie udało się utworzyć wątku.</translation>
    </message>
    <message>
        <source>Decryption Error.</source>
        <translation>Błąd odszyfrowania.</translation>
    </message>
    <message>
        <source>Source File Mismatch.</source>
        <translation>Plik źródłowy się nie zgadza.</translation>
    </message>
    <message>
        <source>Failed to Execute.</source>
        <translation>Uruchomienie nie powiodło się.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occurred; please restart.</source>
        <translation>Wystąpił nieznany błąd ( %1 ); uruchom ponownie.</translation>
    </message>
    <message>
        <source>If problems persist contact customer support.</source>
        <translation>Jeśli problem będzie się powtarzał, skontaktuj się z obsługą klienta.</translation>
    </message>
    <message>
        <source>%1 cannot be installed from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>Nie można zainstalować %1 z folderu, którego nazwa zawiera jeden z tych znaków: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>%1 cannot be launched from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>Nie można uruchomić %1 z folderu, którego nazwa zawiera jeden z tych znaków: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>An internal error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Wystąpił błąd wewnętrzny; uruchom ponownie. Jeśli problem będzie się powtarzał, skontaktuj się z obsługą klienta.</translation>
    </message>
    <message>
        <source>A communication error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Wystąpił błąd komunikacji; uruchom ponownie. Jeśli problem będzie się powtarzał, skontaktuj się z obsługą klienta.</translation>
    </message>
    <message>
        <source>Failed to update tools.</source>
        <translation>Nie udało się zaktualizować narzędzi.</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Narzędzia</translation>
    </message>
    <message>
        <source>Failed to retrieve %1 properties.</source>
        <translation>Nie udało się pobrać właściwości %1.</translation>
    </message>
    <message>
        <source>%1: Failed to resolve install data URL from %2.  Please check your internet connection.</source>
        <translation>%1: nie udało się ustalić adresu danych instalacyjnych z %2. Sprawdź połączenie z internetem.</translation>
    </message>
    <message>
        <source>The Tavrenik Launcher must be in the same folder as a Tavrenik game.</source>
        <translation>Launcher Tavrenik musi znajdować się w tym samym folderze co gra Tavrenik.</translation>
    </message>
    <message>
        <source>The path to the installer tome %1 has one of the following invalid characters: *&gt;&lt;|?"</source>
        <translation>Ścieżka archiwum instalacyjnego %1 zawiera jeden z tych niedozwolonych znaków: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>The disc was ejected.  We could not find: %1</source>
        <translation>Dysk został wysunięty. Nie znaleziono: %1</translation>
    </message>
    <message>
        <source>You do not have permissions to read the installer tome file: %1</source>
        <translation>Nie masz uprawnień do odczytu archiwum instalacyjnego: %1</translation>
    </message>
    <message>
        <source>Missing installer tome file: %1</source>
        <translation>Brak archiwum instalacyjnego: %1</translation>
    </message>
    <message>
        <source>Unknown Tome Path Error( %1 )</source>
        <translation>Nieznany błąd ścieżki archiwum ( %1 )</translation>
    </message>
    <message>
        <source>Failed to download required install data file: %1. Please check your internet configuration.</source>
        <translation>Nie udało się pobrać wymaganego pliku danych instalacyjnych: %1. Sprawdź ustawienia internetu.</translation>
    </message>
    <message>
        <source>Unknown install setup error ( %1 ).</source>
        <translation>Nieznany błąd przygotowania instalacji ( %1 ).</translation>
    </message>
    <message>
        <source>Installed game directory was not found.</source>
        <translation>Nie znaleziono folderu zainstalowanej gry.</translation>
    </message>
    <message>
        <source>%1 is already running.</source>
        <translation>%1 jest już uruchomiona.</translation>
    </message>
    <message>
        <source>Game failed to launch.</source>
        <translation>Nie udało się uruchomić gry.</translation>
    </message>
    <message>
        <source>Game is already running.</source>
        <translation>Gra jest już uruchomiona.</translation>
    </message>
    <message>
        <source>The game could not be uninstalled.</source>
        <translation>Nie udało się odinstalować gry.</translation>
    </message>
</context>
</TS>
