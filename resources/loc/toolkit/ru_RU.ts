<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ConnectionInfoDialog</name>
    <message>
        <source>Connection Information</source>
        <translation>Сведения о подключении</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Couldn't get download connection information.</source>
        <translation>Не удалось получить сведения о подключении.</translation>
    </message>
    <message>
        <source>There is no download in progress.</source>
        <translation>Сейчас ничего не загружается.</translation>
    </message>
    <message>
        <source>Completed: %1 of %2 ( %3% )</source>
        <translation>Готово: %1 из %2 ( %3% )</translation>
    </message>
    <message>
        <source>Downloaded: %1</source>
        <translation>Загружено: %1</translation>
    </message>
    <message>
        <source>Download Rate: %1/s</source>
        <translation>Скорость: %1/с</translation>
    </message>
    <message>
        <source>Local Address: %1</source>
        <translation>Локальный адрес: %1</translation>
    </message>
    <message>
        <source>Public Address: %1</source>
        <translation>Внешний адрес: %1</translation>
    </message>
    <message>
        <source>P2P Downloaded: %1</source>
        <translation>P2P загружено: %1</translation>
    </message>
    <message>
        <source>P2P Download Rate: %1/s</source>
        <translation>Скорость P2P: %1/с</translation>
    </message>
    <message>
        <source>Direct Downloaded: %1</source>
        <translation>Напрямую: %1</translation>
    </message>
    <message>
        <source>Direct Download Rate: %1/s</source>
        <translation>Напрямую: %1/с</translation>
    </message>
    <message>
        <source>Uploaded: %1</source>
        <translation>Отдано: %1</translation>
    </message>
    <message>
        <source>Upload Rate: %1/s</source>
        <translation>Отдача: %1/с</translation>
    </message>
</context>
<context>
    <name>DownloaderPreferenceDialog</name>
    <message>
        <source>Downloader Preferences</source>
        <translation>Настройки загрузки</translation>
    </message>
    <message>
        <source>Allow quick play regardless of network speed</source>
        <translation>Быстрый старт при любой сети</translation>
    </message>
    <message>
        <source>By checking this option you can start to play more quickly and continue to download game data while you play. If you have low bandwidth your game performance may suffer.</source>
        <translation>С этим параметром можно начать игру раньше, а данные будут загружаться во время игры. При медленной сети игра может работать хуже.</translation>
    </message>
    <message>
        <source>Enable Peer-to-Peer Transfer</source>
        <translation>Включить P2P-передачу</translation>
    </message>
    <message>
        <source>In some situations, you may need to disable Peer-to-Peer Transfer.</source>
        <translation>Иногда P2P-передачу приходится отключать.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>InstallScreen</name>
    <message>
        <source>Welcome</source>
        <translation>Добро пожаловать</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Установить</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Руководство</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionDialog</name>
    <message>
        <source>Install Languages</source>
        <translation>Языки</translation>
    </message>
    <message>
        <source>Choose the languages to install:</source>
        <translation>Выберите языки для установки:</translation>
    </message>
    <message>
        <source>Please choose at least one language.</source>
        <translation>Выберите хотя бы один язык.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Options</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Инфо</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Помощь</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Звук</translation>
    </message>
</context>
<context>
    <name>MinimumSpecificationsDialog</name>
    <message>
        <source>Unable to Install</source>
        <translation>Установка невозможна</translation>
    </message>
    <message>
        <source>Below Minimum Specifications</source>
        <translation>Ниже минимума</translation>
    </message>
    <message>
        <source>Required Specifications:</source>
        <translation>Требования:</translation>
    </message>
    <message>
        <source>More Information</source>
        <translation>Подробнее</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>OptionsScreen</name>
    <message>
        <source>Please read the license agreement to the end.</source>
        <translation>Прочитайте лицензионное соглашение до конца.</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Языки</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>Принять</translation>
    </message>
</context>
<context>
    <name>ProgressScreen</name>
    <message>
        <source>Play</source>
        <translation>Играть</translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Play</source>
        <translation>Играть</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Установить</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
</context>
<context>
    <name>RelaunchDialog</name>
    <message>
        <source>Update Required</source>
        <translation>Требуется обновление</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>Доступно обновление</translation>
    </message>
    <message>
        <source>A critical update is available for the %1 launcher. Please restart the launcher to automatically apply the update.</source>
        <translation>Для программы запуска %1 вышло важное обновление. Перезапустите её, чтобы обновление применилось автоматически.</translation>
    </message>
    <message>
        <source>An update is available for the %1 launcher. The update will be installed automatically the next time you start the launcher.</source>
        <translation>Для программы запуска %1 есть обновление. Оно установится автоматически при следующем запуске.</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Перезапуск</translation>
    </message>
    <message>
        <source>Restart Launcher</source>
        <translation>Перезапустить</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Пропустить</translation>
    </message>
</context>
</TS>
