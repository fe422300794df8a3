<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>OptionsScreen</name>
    <message>
        <source>You must scroll to the end of the agreement to continue.</source>
        <translation>You must scroll to the end of the agreement to continue.</translation>
    </message>
    <message>
        <source>Install Folder</source>
        <translation>Install Folder</translation>
    </message>
    <message>
        <source>%1 required</source>
        <translation>%1 required</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Choose a Folder</translation>
    </message>
    <message>
        <source>There is already a folder named %1 in this location.  The existing folder will be replaced and any files in it will be deleted.  Is this ok?</source>
        <translation>There is already a folder named %1 in this location.  The existing folder will be replaced and any files in it will be deleted.  Is this ok?</translation>
    </message>
    <message>
        <source>Could not install.</source>
        <translation>Could not install.</translation>
    </message>
    <message>
        <source>Please choose another location.</source>
        <translation>Please choose another location.</translation>
    </message>
    <message>
        <source>The selected folder is invalid.</source>
        <translation>The selected folder is invalid.</translation>
    </message>
    <message>
        <source>There is not enough space on the chosen disk.</source>
        <translation>There is not enough space on the chosen disk.</translation>
    </message>
    <message>
        <source>Disk ejected. Please reinsert disk.</source>
        <translation>Disk ejected. Please reinsert disk.</translation>
    </message>
    <message>
        <source>No network was detected.</source>
        <translation>No network was detected.</translation>
    </message>
    <message>
        <source>The selected folder is owned by the Operating System.</source>
        <translation>The selected folder is owned by the Operating System.</translation>
    </message>
    <message>
        <source>User does not have permission to write to the selected folder.</source>
        <translation>User does not have permission to write to the selected folder.</translation>
    </message>
    <message>
        <source>Invalid installation options. Please try again.</source>
        <translation>Invalid installation options. Please try again.</translation>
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
        <translation>SETUP</translation>
    </message>
    <message>
        <source>PLAYABLE</source>
        <translation>PLAYABLE</translation>
    </message>
    <message>
        <source>OPTIMAL</source>
        <translation>OPTIMAL</translation>
    </message>
    <message>
        <source>Game is up to date</source>
        <translation>Game is up to date</translation>
    </message>
    <message>
        <source>UPDATING FILES</source>
        <translation>UPDATING FILES</translation>
    </message>
    <message>
        <source>TOTAL DOWNLOAD REMAINING</source>
        <translation>TOTAL DOWNLOAD REMAINING</translation>
    </message>
    <message>
        <source>Install not complete.  Are you sure you wish to cancel?</source>
        <translation>Install not complete.  Are you sure you wish to cancel?</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Installing...</translation>
    </message>
    <message>
        <source>Install complete</source>
        <translation>Install complete</translation>
    </message>
    <message>
        <source>Canceling...</source>
        <translation>Canceling...</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>Initializing...</translation>
    </message>
    <message>
        <source>Launching...</source>
        <translation>Launching...</translation>
    </message>
    <message>
        <source>Recalibrating...</source>
        <translation>Recalibrating...</translation>
    </message>
    <message>
        <source>Updating %1 ( %2% )</source>
        <translation>Updating %1 ( %2% )</translation>
    </message>
    <message>
        <source>There is not enough disk space to continue. Please free up space to continue.</source>
        <translation>There is not enough disk space to continue. Please free up space to continue.</translation>
    </message>
    <message>
        <source>The installation disk has been ejected. Please reinsert the disk to continue.</source>
        <translation>The installation disk has been ejected. Please reinsert the disk to continue.</translation>
    </message>
    <message>
        <source>The network has been disconnected. Please reconnect to continue.</source>
        <translation>The network has been disconnected. Please reconnect to continue.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occured when attempting to download data.</source>
        <translation>An unknown error( %1 ) has occured when attempting to download data.</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Welcome back</source>
        <translation>Welcome back</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
</context>
</TS>
