<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_MX">
<context>
    <name>OptionsScreen</name>
    <message>
        <source>You must scroll to the end of the agreement to continue.</source>
        <translation>Desplázate hasta el final del contrato para continuar.</translation>
    </message>
    <message>
        <source>Install Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>%1 required</source>
        <translation>%1 necesarios</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Elige una carpeta</translation>
    </message>
    <message>
        <source>There is already a folder named %1 in this location.  The existing folder will be replaced and any files in it will be deleted.  Is this ok?</source>
        <translation>Ya existe una carpeta llamada %1 en esta ubicación.  Se reemplazará y se borrarán todos sus archivos.  ¿De acuerdo?</translation>
    </message>
    <message>
        <source>Could not install.</source>
        <translation>No se pudo instalar.</translation>
    </message>
    <message>
        <source>Please choose another location.</source>
        <translation>Elige otra ubicación.</translation>
    </message>
    <message>
        <source>The selected folder is invalid.</source>
        <translation>La carpeta elegida no es válida.</translation>
    </message>
    <message>
        <source>There is not enough space on the chosen disk.</source>
        <translation>No hay espacio suficiente en el disco elegido.</translation>
    </message>
    <message>
        <source>Disk ejected. Please reinsert disk.</source>
        <translation>Disco expulsado. Vuelve a insertarlo.</translation>
    </message>
    <message>
        <source>No network was detected.</source>
        <translation>No se detectó ninguna red.</translation>
    </message>
    <message>
        <source>The selected folder is owned by the Operating System.</source>
        <translation>La carpeta elegida pertenece al sistema operativo.</translation>
    </message>
    <message>
        <source>User does not have permission to write to the selected folder.</source>
        <translation>No tienes permiso para escribir en la carpeta elegida.</translation>
    </message>
    <message>
        <source>Invalid installation options. Please try again.</source>
        <translation>Opciones de instalación no válidas. Inténtalo de nuevo.</translation>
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
        <translation>PREPARACIÓN</translation>
    </message>
    <message>
        <source>PLAYABLE</source>
        <translation>JUGABLE</translation>
    </message>
    <message>
        <source>OPTIMAL</source>
        <translation>ÓPTIMO</translation>
    </message>
    <message>
        <source>Game is up to date</source>
        <translation>El juego está actualizado</translation>
    </message>
    <message>
        <source>UPDATING FILES</source>
        <translation>ACTUALIZANDO ARCHIVOS</translation>
    </message>
    <message>
        <source>TOTAL DOWNLOAD REMAINING</source>
        <translation>DESCARGA RESTANTE</translation>
    </message>
    <message>
        <source>Install not complete.  Are you sure you wish to cancel?</source>
        <translation>La instalación no ha terminado.  ¿Seguro que quieres cancelarla?</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Instalando...</translation>
    </message>
    <message>
        <source>Install complete</source>
        <translation>Instalación completada</translation>
    </message>
    <message>
        <source>Canceling...</source>
        <translation>Cancelando...</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>Iniciando...</translation>
    </message>
    <message>
        <source>Launching...</source>
        <translation>Iniciando el juego...</translation>
    </message>
    <message>
        <source>Recalibrating...</source>
        <translation>Recalculando...</translation>
    </message>
    <message>
        <source>Updating %1 ( %2% )</source>
        <translation>Actualizando %1 ( %2% )</translation>
    </message>
    <message>
        <source>There is not enough disk space to continue. Please free up space to continue.</source>
        <translation>No hay espacio suficiente en el disco. Libera espacio para continuar.</translation>
    </message>
    <message>
        <source>The installation disk has been ejected. Please reinsert the disk to continue.</source>
        <translation>Se expulsó el disco de instalación. Vuelve a insertarlo para continuar.</translation>
    </message>
    <message>
        <source>The network has been disconnected. Please reconnect to continue.</source>
        <translation>Se perdió la conexión de red. Vuelve a conectarte para continuar.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occured when attempting to download data.</source>
        <translation>Se produjo un error desconocido ( %1 ) al descargar los datos.</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Welcome back</source>
        <translation>Bienvenido de nuevo</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
</context>
</TS>
