<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_MX">
<context>
    <name>Ostrane::FlowController</name>
    <message>
        <source>Failed To Read.</source>
        <translation>Error de lectura.</translation>
    </message>
    <message>
        <source>Failed To Write.</source>
        <translation>Error de escritura.</translation>
    </message>
    <message>
        <source>Failed To Download.</source>
        <translation>Error de descarga.</translation>
    </message>
    <message>
        <source>File or Folder Locked.</source>
        <translation>Archivo o carpeta bloqueados.</translation>
    </message>
    <message>
        <source>Failed To Set Permissions.</source>
        <translation>No se pudieron establecer los permisos.</translation>
    </message>
    <message>
        <source>Failed To Create Thread.</source>
        <translation>No se pudo crear el subproceso.</translation>
    </message>
    <message>
        <source>Decryption Error.</source>
        <translation>Error de descifrado.</translation>
    </message>
    <message>
        <source>Source File Mismatch.</source>
        <translation>El archivo de origen no coincide.</translation>
    </message>
    <message>
        <source>Failed to Execute.</source>
        <translation>Error de ejecución.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occurred; please restart.</source>
        <translation>Ocurrió un error desconocido ( %1 ); reinicia.</translation>
    </message>
    <message>
        <source>If problems persist contact customer support.</source>
        <translation>Si el problema continúa, comunícate con atención al cliente.</translation>
    </message>
    <message>
        <source>%1 cannot be installed from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1 no se puede instalar desde una carpeta que contenga alguno de estos caracteres: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>%1 cannot be launched from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1 no se puede iniciar desde una carpeta que contenga alguno de estos caracteres: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>An internal error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Ocurrió un error interno; reinicia. Si el problema continúa, comunícate con atención al cliente.</translation>
    </message>
    <message>
        <source>A communication error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Ocurrió un error de comunicación; reinicia. Si el problema continúa, comunícate con atención al cliente.</translation>
    </message>
    <message>
        <source>Failed to update tools.</source>
        <translation>No se pudieron actualizar las herramientas.</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Herramientas</translation>
    </message>
    <message>
        <source>Failed to retrieve %1 properties.</source>
        <translation>No se pudieron obtener las propiedades de %1.</translation>
    </message>
    <message>
        <source>%1: Failed to resolve install data URL from %2.  Please check your internet connection.</source>
        <translation>%1: no se pudo obtener la dirección de los datos de instalación desde %2. Revisa tu conexión a internet.</translation>
    </message>
    <message>
        <source>The Tavrenik Launcher must be in the same folder as a Tavrenik game.</source>
        <translation>El launcher de Tavrenik debe estar en la misma carpeta que un juego de Tavrenik.</translation>
    </message>
    <message>
        <source>The path to the installer tome %1 has one of the following invalid characters: *&gt;&lt;|?"</source>
        <translation>La ruta del archivo de instalación %1 contiene alguno de estos caracteres no válidos: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>The disc was ejected.  We could not find: %1</source>
        <translation>Se expulsó el disco. No se encuentra: %1</translation>
    </message>
    <message>
        <source>You do not have permissions to read the installer tome file: %1</source>
        <translation>No tienes permiso para leer el archivo de instalación: %1</translation>
    </message>
    <message>
        <source>Missing installer tome file: %1</source>
        <translation>Falta el archivo de instalación: %1</translation>
    </message>
    <message>
        <source>Unknown Tome Path Error( %1 )</source>
        <translation>Error desconocido en la ruta del archivo ( %1 )</translation>
    </message>
    <message>
        <source>Failed to download required install data file: %1. Please check your internet configuration.</source>
        <translation>No se pudo descargar el archivo de datos de instalación necesario: %1. Revisa tu configuración de internet.</translation>
    </message>
    <message>
        <source>Unknown install setup error ( %1 ).</source>
        <translation>Error desconocido al preparar la instalación ( %1 ).</translation>
    </message>
    <message>
        <source>Installed game directory was not found.</source>
        <translation>No se encontró la carpeta del juego instalado.</translation>
    </message>
    <message>
        <source>%1 is already running.</source>
        <translation>%1 ya se está ejecutando.</translation>
    </message>
    <message>
        <source>Game failed to launch.</source>
        <translation>No se pudo iniciar el juego.</translation>
    </message>
    <message>
        <source>Game is already running.</source>
        <translation>El juego ya se está ejecutando.</translation>
    </message>
    <message>
        <source>The game could not be uninstalled.</source>
        <translation>No se pudo desinstalar el juego.</translation>
    </message>
</context>
</TS>
