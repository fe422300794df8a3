<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Ostrane::FlowController</name>
    <message>
        <source>Failed To Read.</source>
        <translation>Ошибка чтения.</translation>
    </message>
    <message>
        <source>Failed To Write.</source>
        <translation>Ошибка записи.</translation>
    </message>
    <message>
        <source>Failed To Download.</source>
        <translation>Ошибка загрузки.</translation>
    </message>
    <message>
        <source>File or Folder Locked.</source>
        <translation>Файл или папка заблокированы.</translation>
    </message>
    <message>
        <source>Failed To Set Permissions.</source>
        <translation>Не удалось задать права доступа.</translation>
    </message>
    <message>
        <source>Failed To Create Thread.</source>
        <translation>Не удалось создать поток.</translation>
    </message>
    <message>
        <source>Decryption Error.</source>
        <translation>Ошибка расшифровки.</translation>
    </message>
    <message>
        <source>Source File Mismatch.</source>
        <translation>Исходный файл не совпадает.</translation>
    </message>
    <message>
        <source>Failed to Execute.</source>
        <translation>Ошибка запуска.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occurred; please restart.</source>
        <translation>Произошла неизвестная ошибка ( %1 ); перезапустите программу.</translation>
    </message>
    <message>
        <source>If problems persist contact customer support.</source>
        <translation>Если проблема не исчезнет, обратитесь в службу поддержки.</translation>
    </message>
    <message>
        <source>%1 cannot be installed from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1 нельзя установить из папки, в имени которой есть один из этих символов: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>%1 cannot be launched from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1 нельзя запустить из папки, в имени которой есть один из этих символов: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>An internal error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Произошла внутренняя ошибка; перезапустите программу. Если проблема не исчезнет, обратитесь в службу поддержки.</translation>
    </message>
    <message>
        <source>A communication error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Произошла ошибка связи; перезапустите программу. Если проблема не исчезнет, обратитесь в службу поддержки.</translation>
    </message>
    <message>
        <source>Failed to update tools.</source>
        <translation>Не удалось обновить инструменты.</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>Failed to retrieve %1 properties.</source>
        <translation>Не удалось получить свойства %1.</translation>
    </message>
    <message>
        <source>%1: Failed to resolve install data URL from %2.  Please check your internet connection.</source>
        <translation>%1: не удалось получить адрес данных установки с %2. Проверьте подключение к интернету.</translation>
    </message>
    <message>
        <source>The Tavrenik Launcher must be in the same folder as a Tavrenik game.</source>
        <translation>Лаунчер Tavrenik должен находиться в той же папке, что и игра Tavrenik.</translation>
    </message>
    <message>
        <source>The path to the installer tome %1 has one of the following invalid characters: *&gt;&lt;|?"</source>
        <translation>Путь к установочному архиву %1 содержит один из недопустимых символов: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>The disc was ejected.  We could not find: %1</source>
        <translation>Диск извлечён. Не удалось найти: %1</translation>
    </message>
    <message>
        <source>You do not have permissions to read the installer tome file: %1</source>
        <translation>Нет прав на чтение установочного архива: %1</translation>
    </message>
    <message>
        <source>Missing installer tome file: %1</source>
        <translation>Установочный архив отсутствует: %1</translation>
    </message>
    <message>
        <source>Unknown Tome Path Error( %1 )</source>
        <translation>Неизвестная ошибка пути к архиву ( %1 )</translation>
    </message>
    <message>
        <source>Failed to download required install data file: %1. Please check your internet configuration.</source>
        <translation>Не удалось загрузить необходимый файл данных установки: %1. Проверьте настройки интернета.</translation>
    </message>
    <message>
        <source>Unknown install setup error ( %1 ).</source>
        <translation>Неизвестная ошибка подготовки установки ( %1 ).</translation>
    </message>
    <message>
        <source>Installed game directory was not found.</source>
        <translation>Папка установленной игры не найдена.</translation>
    </message>
    <message>
        <source>%1 is already running.</source>
        <translation>%1 уже запущена.</translation>
    </message>
    <message>
        <source>Game failed to launch.</source>
        <translation>Не удалось запустить игру.</translation>
    </message>
    <message>
        <source>Game is already running.</source>
        <translation>Игра уже запущена.</translation>
    </message>
    <message>
        <source>The game could not be uninstalled.</source>
        <translation>Не удалось удалить игру.</translation>
    </message>
</context>
</TS>
