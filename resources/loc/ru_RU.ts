<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>LinkKex</name>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/systemrequirements</source>
        <translation>https://launcher.tavrenik.example/Kex/ruRU/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/Kex/ruRU/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/Kex/ruRU/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/Kex/ruRU/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/Kex/ruRU/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/Kex/ruRU/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/Kex/ruRU/launcher/parental-controls</translation>
    </message>
    <message>
        <source>https://update.tavrenik.example/update/Kex-video-enUS.txt</source>
        <translation>https://update.tavrenik.example/update/Kex-video-enUS.txt</translation>
    </message>
    <message>
        <source>https://support.tavrenik.example/support/index.xml</source>
        <translation>https://support.tavrenik.example/support/index.xml</translation>
    </message>
</context>
<context>
    <name>LinkOV2</name>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/systemrequirements</source>
        <translation>https://launcher.tavrenik.example/OV2/ruRU/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/OV2/ruRU/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/OV2/ruRU/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/OV2/ruRU/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/OV2/ruRU/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/OV2/ruRU/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/OV2/ruRU/launcher/parental-controls</translation>
    </message>
    <message>
        <source>https://update.tavrenik.example/update/ov2-video-enUS.txt</source>
        <translation>https://update.tavrenik.example/update/ov2-video-enUS.txt</translation>
    </message>
    <message>
        <source>https://support.tavrenik.example/support/index.xml</source>
        <translation>https://support.tavrenik.example/support/index.xml</translation>
    </message>
</context>
<context>
    <name>LinkZ4</name>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/systemrequirements</source>
        <translation>https://launcher.tavrenik.example/Z4/ruRU/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/patchnotes</source>
        <translation>https://launcher.tavrenik.example/Z4/ruRU/launcher/patchnotes</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/news</source>
        <translation>https://launcher.tavrenik.example/Z4/ruRU/launcher/news</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/Z4/ruRU/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/Z4/ruRU/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/Z4/ruRU/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/Z4/ruRU/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/Z4/ruRU/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/Z4/ruRU/launcher/parental-controls</translation>
    </message>
    <message>
        <source>https://update.tavrenik.example/update/z4-video-enUS.txt</source>
        <translation>https://update.tavrenik.example/update/z4-video-enUS.txt</translation>
    </message>
    <message>
        <source>https://support.tavrenik.example/support/index.xml</source>
        <translation>https://support.tavrenik.example/support/index.xml</translation>
    </message>
</context>
<context>
    <name>MinSpecKex</name>
    <message>
        <source>1GB System Memory</source>
        <translation>1 ГБ оперативной памяти</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista с пакетом обновления 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP с пакетом обновления 3</translation>
    </message>
    <message>
        <source>1.6GHz Processor Speed</source>
        <translation>Процессор с частотой 1,6 ГГц</translation>
    </message>
    <message>
        <source>512MB System Memory</source>
        <translation>512 МБ оперативной памяти</translation>
    </message>
    <message>
        <source>World of Kelvast requires a newer operating system to run.</source>
        <translation>Для работы World of Kelvast нужна более новая операционная система.</translation>
    </message>
</context>
<context>
    <name>MinSpecOV2</name>
    <message>
        <source>2GB System Memory</source>
        <translation>2 ГБ оперативной памяти</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista с пакетом обновления 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP с пакетом обновления 3</translation>
    </message>
    <message>
        <source>2.6GHz Pentium 4 or equivalent AMD Athlon processor</source>
        <translation>Pentium 4 с частотой 2,6 ГГц или аналогичный процессор AMD Athlon</translation>
    </message>
    <message>
        <source>1.5GB System Memory</source>
        <translation>1,5 ГБ оперативной памяти</translation>
    </message>
    <message>
        <source>1GB System Memory</source>
        <translation>1 ГБ оперативной памяти</translation>
    </message>
    <message>
        <source>Orvalith II requires a newer operating system to run.</source>
        <translation>Для работы Orvalith II нужна более новая операционная система.</translation>
    </message>
</context>
<context>
    <name>MinSpecZ4</name>
    <message>
        <source>2GB System Memory</source>
        <translation>2 ГБ оперативной памяти</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista с пакетом обновления 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP с пакетом обновления 3</translation>
    </message>
    <message>
        <source>Pentium D 2.8GHz or AMD Athlon 64 X2 4400+</source>
        <translation>Pentium D 2,8 ГГц или AMD Athlon 64 X2 4400+</translation>
    </message>
    <message>
        <source>1.5GB System Memory</source>
        <translation>1,5 ГБ оперативной памяти</translation>
    </message>
    <message>
        <source>1GB System Memory</source>
        <translation>1 ГБ оперативной памяти</translation>
    </message>
    <message>
        <source>Morvek III requires a newer operating system to run.</source>
        <translation>Для работы Morvek III нужна более новая операционная система.</translation>
    </message>
</context>
<context>
    <name>Ostrane::MainWindow</name>
    <message>
        <source>Please run the game launcher from your game directory.</source>
        <translation>Запустите программу запуска из папки игры.</translation>
    </message>
    <message>
        <source>Product code ( %1 ) not recognized.</source>
        <translation>Код продукта ( %1 ) не распознан.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Reset Game Preferences</source>
        <translation>Сбросить настройки игры</translation>
    </message>
    <message>
        <source>Downloader Preferences</source>
        <translation>Настройки загрузки</translation>
    </message>
    <message>
        <source>Parental Controls</source>
        <translation>Родительский контроль</translation>
    </message>
    <message>
        <source>Download Public Test</source>
        <translation>Скачать открытый тест</translation>
    </message>
    <message>
        <source>Play Public Test</source>
        <translation>Играть в открытый тест</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Инфо</translation>
    </message>
    <message>
        <source>Downloader Connection Info</source>
        <translation>Сведения о подключении загрузки</translation>
    </message>
    <message>
        <source>Community Website</source>
        <translation>Сайт сообщества</translation>
    </message>
    <message>
        <source>Forums</source>
        <translation>Форумы</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Помощь</translation>
    </message>
    <message>
        <source>Technical Support</source>
        <translation>Техническая поддержка</translation>
    </message>
    <message>
        <source>Are you sure you want to reset all game preferences?</source>
        <translation>Вы действительно хотите сбросить все настройки игры?</translation>
    </message>
</context>
<context>
    <name>OstraneCommon</name>
    <message>
        <source>Tavrenik Launcher</source>
        <translation>Программа запуска Tavrenik</translation>
    </message>
</context>
<context>
    <name>ProductKex</name>
    <message>
        <source>World of Kelvast</source>
        <translation>World of Kelvast</translation>
    </message>
</context>
<context>
    <name>ProductOV2</name>
    <message>
        <source>Orvalith II</source>
        <translation>Orvalith II</translation>
    </message>
</context>
<context>
    <name>ProductZ4</name>
    <message>
        <source>Morvek III</source>
        <translation>Morvek III</translation>
    </message>
    <message>
        <source>Morvek III Beta</source>
        <translation>Morvek III Beta</translation>
    </message>
</context>
<context>
    <name>Sizes</name>
    <message>
        <source> Bytes</source>
        <translation> байт</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>КБ</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>ГБ</translation>
    </message>
</context>
</TS>
