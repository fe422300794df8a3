<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>OptionsScreen</name>
    <message>
        <source>You must scroll to the end of the agreement to continue.</source>
        <translation>Прокрутите соглашение до конца, чтобы продолжить.</translation>
    </message>
    <message>
        <source>Install Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>%1 required</source>
        <translation>Требуется %1</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Выберите папку</translation>
    </message>
    <message>
        <source>There is already a folder named %1 in this location.  The existing folder will be replaced and any files in it will be deleted.  Is this ok?</source>
        <translation>Здесь уже есть папка %1.  Она будет заменена, а все файлы в ней удалены.  Продолжить?</translation>
    </message>
    <message>
        <source>Could not install.</source>
        <translation>Не удалось установить.</translation>
    </message>
    <message>
        <source>Please choose another location.</source>
        <translation>Выберите другое место.</translation>
    </message>
    <message>
        <source>The selected folder is invalid.</source>
        <translation>Выбранная папка недопустима.</translation>
    </message>
    <message>
        <source>There is not enough space on the chosen disk.</source>
        <translation>На выбранном диске недостаточно места.</translation>
    </message>
    <message>
        <source>Disk ejected. Please reinsert disk.</source>
        <translation>Диск извлечён. Вставьте его снова.</translation>
    </message>
    <message>
        <source>No network was detected.</source>
        <translation>Сеть не обнаружена.</translation>
    </message>
    <message>
        <source>The selected folder is owned by the Operating System.</source>
        <translation>Выбранная папка принадлежит операционной системе.</translation>
    </message>
    <message>
        <source>User does not have permission to write to the selected folder.</source>
        <translation>Нет прав на запись в выбранную папку.</translation>
    </message>
    <message>
        <source>Invalid installation options. Please try again.</source>
        <translation>Неверные параметры установки. Попробуйте снова.</translation>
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
        <translation>ПОДГОТОВКА</translation>
    </message>
    <message>
        <source>PLAYABLE</source>
        <translation>ИГРАБЕЛЬНО</translation>
    </message>
    <message>
        <source>OPTIMAL</source>
        <translation>ОПТИМАЛЬНО</translation>
    </message>
    <message>
        <source>Game is up to date</source>
        <translation>Игра обновлена</translation>
    </message>
    <message>
        <source>UPDATING FILES</source>
        <translation>ОБНОВЛЕНИЕ ФАЙЛОВ</translation>
    </message>
    <message>
        <source>TOTAL DOWNLOAD REMAINING</source>
        <translation>ОСТАЛОСЬ ЗАГРУЗИТЬ</translation>
    </message>
    <message>
        <source>Install not complete.  Are you sure you wish to cancel?</source>
        <translation>Установка не завершена.  Отменить её?</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Установка...</translation>
    </message>
    <message>
        <source>Install complete</source>
        <translation>Установка завершена</translation>
    </message>
    <message>
        <source>Canceling...</source>
        <translation>Отмена...</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>Подготовка...</translation>
    </message>
    <message>
        <source>Launching...</source>
        <translation>Запуск...</translation>
    </message>
    <message>
        <source>Recalibrating...</source>
        <translation>Пересчёт...</translation>
    </message>
    <message>
        <source>Updating %1 ( %2% )</source>
        <translation>Обновление %1 ( %2% )</translation>
    </message>
    <message>
        <source>There is not enough disk space to continue. Please free up space to continue.</source>
        <translation>Недостаточно места на диске. Освободите место, чтобы продолжить.</translation>
    </message>
    <message>
        <source>The installation disk has been ejected. Please reinsert the disk to continue.</source>
        <translation>Установочный диск извлечён. Вставьте его снова, чтобы продолжить.</translation>
    </message>
    <message>
        <source>The network has been disconnected. Please reconnect to continue.</source>
        <translation>Сеть отключена. Подключитесь снова, чтобы продолжить.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occured when attempting to download data.</source>
        <translation>При загрузке данных произошла неизвестная ошибка ( %1 ).</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Welcome back</source>
        <translation>С возвращением</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Руководство</translation>
    </message>
</context>
</TS>
