<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Ostrane::FlowController</name>
    <message>
        <source>Failed To Read.</source>
        <translation>Failed To Read.</translation>
    </message>
    <message>
        <source>Failed To Write.</source>
        <translation>Failed To Write.</translation>
    </message>
    <message>
        <source>Failed To Download.</source>
        <translation>Failed To Download.</translation>
    </message>
    <message>
        <source>File or Folder Locked.</source>
        <translation>File or Folder Locked.</translation>
    </message>
    <message>
        <source>Failed To Set Permissions.</source>
        <translation>Failed To Set Permissions.</translation>
    </message>
    <message>
        <source>Failed To Create Thread.</source>
        <translation>Failed To Create Thread.</translation>
    </message>
    <message>
        <source>Decryption Error.</source>
        <translation>Decryption Error.</translation>
    </message>
    <message>
        <source>Source File Mismatch.</source>
        <translation>Source File Mismatch.</translation>
    </message>
    <message>
        <source>Failed to Execute.</source>
        <translation>Failed to Execute.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occurred; please restart.</source>
        <translation>An unknown error( %1 ) has occurred; please restart.</translation>
    </message>
    <message>
        <source>If problems persist contact customer support.</source>
        <translation>If problems persist contact customer support.</translation>
    </message>
    <message>
        <source>%1 cannot be installed from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1 cannot be installed from a folder that has one of the following characters: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>%1 cannot be launched from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1 cannot be launched from a folder that has one of the following characters: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>An internal error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>An internal error occurred, please restart.  If problems persist contact customer support.</translation>
    </message>
    <message>
        <source>A communication error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>A communication error occurred, please restart.  If problems persist contact customer support.</translation>
    </message>
    <message>
        <source>Failed to update tools.</source>
        <translation>Failed to update tools.</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Failed to retrieve %1 properties.</source>
        <translation>Failed to retrieve %1 properties.</translation>
    </message>
    <message>
        <source>%1: Failed to resolve install data URL from %2.  Please check your internet connection.</source>
        <translation>%1: Failed to resolve install data URL from %2.  Please check your internet connection.</translation>
    </message>
    <message>
        <source>The Tavrenik Launcher must be in the same folder as a Tavrenik game.</source>
        <translation>The Tavrenik Launcher must be in the same folder as a Tavrenik game.</translation>
    </message>
    <message>
        <source>The path to the installer tome %1 has one of the following invalid characters: *&gt;&lt;|?"</source>
        <translation>The path to the installer tome %1 has one of the following invalid characters: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>The disc was ejected.  We could not find: %1</source>
        <translation>The disc was ejected.  We could not find: %1</translation>
    </message>
    <message>
        <source>You do not have permissions to read the installer tome file: %1</source>
        <translation>You do not have permissions to read the installer tome file: %1</translation>
    </message>
    <message>
        <source>Missing installer tome file: %1</source>
        <translation>Missing installer tome file: %1</translation>
    </message>
    <message>
        <source>Unknown Tome Path Error( %1 )</source>
        <translation>Unknown Tome Path Error( %1 )</translation>
    </message>
    <message>
        <source>Failed to download required install data file: %1. Please check your internet configuration.</source>
        <translation>Failed to download required install data file: %1. Please check your internet configuration.</translation>
    </message>
    <message>
        <source>Unknown install setup error ( %1 ).</source>
        <translation>Unknown install setup error ( %1 ).</translation>
    </message>
    <message>
        <source>Installed game directory was not found.</source>
        <translation>Installed game directory was not found.</translation>
    </message>
    <message>
        <source>%1 is already running.</source>
        <translation>%1 is already running.</translation>
    </message>
    <message>
        <source>Game failed to launch.</source>
        <translation>Game failed to launch.</translation>
    </message>
    <message>
        <source>Game is already running.</source>
        <translation>Game is already running.</translation>
    </message>
    <message>
        <source>The game could not be uninstalled.</source>
        <translation>The game could not be uninstalled.</translation>
    </message>
</context>
</TS>
