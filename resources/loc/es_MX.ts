<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_MX">
<context>
    <name>LinkKex</name>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/systemrequirements</source>
        <translation>https://launcher.tavrenik.example/Kex/esMX/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/Kex/esMX/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/Kex/esMX/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/Kex/esMX/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/Kex/esMX/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/Kex/esMX/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/Kex/esMX/launcher/parental-controls</translation>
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
        <translation>https://launcher.tavrenik.example/OV2/esMX/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/OV2/esMX/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/OV2/esMX/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/OV2/esMX/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/OV2/esMX/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/OV2/esMX/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/OV2/esMX/launcher/parental-controls</translation>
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
        <translation>https://launcher.tavrenik.example/Z4/esMX/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/patchnotes</source>
        <translation>https://launcher.tavrenik.example/Z4/esMX/launcher/patchnotes</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/news</source>
        <translation>https://launcher.tavrenik.example/Z4/esMX/launcher/news</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/Z4/esMX/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/Z4/esMX/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/Z4/esMX/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/Z4/esMX/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/Z4/esMX/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/Z4/esMX/launcher/parental-controls</translation>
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
        <translation>1 GB de memoria del sistema</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista con Service Pack 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP con Service Pack 3</translation>
    </message>
    <message>
        <source>1.6GHz Processor Speed</source>
        <translation>Procesador de 1.6 GHz</translation>
    </message>
    <message>
        <source>512MB System Memory</source>
        <translation>512 MB de memoria del sistema</translation>
    </message>
    <message>
        <source>World of Kelvast requires a newer operating system to run.</source>
        <translation>World of Kelvast requiere un sistema operativo más reciente.</translation>
    </message>
</context>
<context>
    <name>MinSpecOV2</name>
    <message>
        <source>2GB System Memory</source>
        <translation>2 GB de memoria del sistema</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista con Service Pack 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP con Service Pack 3</translation>
    </message>
    <message>
        <source>2.6GHz Pentium 4 or equivalent AMD Athlon processor</source>
        <translation>Pentium 4 a 2.6 GHz o procesador AMD Athlon equivalente</translation>
    </message>
    <message>
        <source>1.5GB System Memory</source>
        <translation>1.5 GB de memoria del sistema</translation>
    </message>
    <message>
        <source>1GB System Memory</source>
        <translation>1 GB de memoria del sistema</translation>
    </message>
    <message>
        <source>Orvalith II requires a newer operating system to run.</source>
        <translation>Orvalith II requiere un sistema operativo más reciente.</translation>
    </message>
</context>
<context>
    <name>MinSpecZ4</name>
    <message>
        <source>2GB System Memory</source>
        <translation>2 GB de memoria del sistema</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista con Service Pack 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP con Service Pack 3</translation>
    </message>
    <message>
        <source>Pentium D 2.8GHz or AMD Athlon 64 X2 4400+</source>
        <translation>Pentium D a 2.8 GHz o AMD Athlon 64 X2 4400+</translation>
    </message>
    <message>
        <source>1.5GB System Memory</source>
        <translation>1.5 GB de memoria del sistema</translation>
    </message>
    <message>
        <source>1GB System Memory</source>
        <translation>1 GB de memoria del sistema</translation>
    </message>
    <message>
        <source>Morvek III requires a newer operating system to run.</source>
        <translation>Morvek III requiere un sistema operativo más reciente.</translation>
    </message>
</context>
<context>
    <name>Ostrane::MainWindow</name>
    <message>
        <source>Please run the game launcher from your game directory.</source>
        <translation>Abre el lanzador desde la carpeta de tu juego.</translation>
    </message>
    <message>
        <source>Product code ( %1 ) not recognized.</source>
        <translation>No se reconoce el código de producto ( %1 ).</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Reset Game Preferences</source>
        <translation>Restablecer preferencias del juego</translation>
    </message>
    <message>
        <source>Downloader Preferences</source>
        <translation>Preferencias de descarga</translation>
    </message>
    <message>
        <source>Parental Controls</source>
        <translation>Control parental</translation>
    </message>
    <message>
        <source>Download Public Test</source>
        <translation>Descargar la prueba pública</translation>
    </message>
    <message>
        <source>Play Public Test</source>
        <translation>Jugar la prueba pública</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Downloader Connection Info</source>
        <translation>Información de conexión de la descarga</translation>
    </message>
    <message>
        <source>Community Website</source>
        <translation>Sitio web de la comunidad</translation>
    </message>
    <message>
        <source>Forums</source>
        <translation>Foros</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Technical Support</source>
        <translation>Soporte técnico</translation>
    </message>
    <message>
        <source>Are you sure you want to reset all game preferences?</source>
        <translation>¿Seguro que quieres restablecer todas las preferencias del juego?</translation>
    </message>
</context>
<context>
    <name>OstraneCommon</name>
    <message>
        <source>Tavrenik Launcher</source>
        <translation>Lanzador de Tavrenik</translation>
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
        <translation> bytes</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
</context>
</TS>
