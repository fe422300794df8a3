<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ConnectionInfoDialog</name>
    <message>
        <source>Connection Information</source>
        <translation>Connection Information</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Couldn't get download connection information.</source>
        <translation>Couldn't get download connection information.</translation>
    </message>
    <message>
        <source>There is no download in progress.</source>
        <translation>There is no download in progress.</translation>
    </message>
    <message>
        <source>Completed: %1 of %2 ( %3% )</source>
        <translation>Completed: %1 of %2 ( %3% )</translation>
    </message>
    <message>
        <source>Downloaded: %1</source>
        <translation>Downloaded: %1</translation>
    </message>
    <message>
        <source>Download Rate: %1/s</source>
        <translation>Download Rate: %1/s</translation>
    </message>
    <message>
        <source>Local Address: %1</source>
        <translation>Local Address: %1</translation>
    </message>
    <message>
        <source>Public Address: %1</source>
        <translation>Public Address: %1</translation>
    </message>
    <message>
        <source>P2P Downloaded: %1</source>
        <translation>P2P Downloaded: %1</translation>
    </message>
    <message>
        <source>P2P Download Rate: %1/s</source>
        <translation>P2P Download Rate: %1/s</translation>
    </message>
    <message>
        <source>Direct Downloaded: %1</source>
        <translation>Direct Downloaded: %1</translation>
    </message>
    <message>
        <source>Direct Download Rate: %1/s</source>
        <translation>Direct Download Rate: %1/s</translation>
    </message>
    <message>
        <source>Uploaded: %1</source>
        <translation>Uploaded: %1</translation>
    </message>
    <message>
        <source>Upload Rate: %1/s</source>
        <translation>Upload Rate: %1/s</translation>
    </message>
</context>
<context>
    <name>DownloaderPreferenceDialog</name>
    <message>
        <source>Downloader Preferences</source>
        <translation>Downloader Preferences</translation>
    </message>
    <message>
        <source>Allow quick play regardless of network speed</source>
        <translation>Allow quick play regardless of network speed</translation>
    </message>
    <message>
        <source>By checking this option you can start to play more quickly and continue to download game data while you play. If you have low bandwidth your game performance may suffer.</source>
        <translation>By checking this option you can start to play more quickly and continue to download game data while you play. If you have low bandwidth your game performance may suffer.</translation>
    </message>
    <message>
        <source>Enable Peer-to-Peer Transfer</source>
        <translation>Enable Peer-to-Peer Transfer</translation>
    </message>
    <message>
        <source>In some situations, you may need to disable Peer-to-Peer Transfer.</source>
        <translation>In some situations, you may need to disable Peer-to-Peer Transfer.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>InstallScreen</name>
    <message>
        <source>Welcome</source>
        <translation>Welcome</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionDialog</name>
    <message>
        <source>Install Languages</source>
        <translation>Install Languages</translation>
    </message>
    <message>
        <source>Choose the languages to install:</source>
        <translation>Choose the languages to install:</translation>
    </message>
    <message>
        <source>Please choose at least one language.</source>
        <translation>Please choose at least one language.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Sound</translation>
    </message>
</context>
<context>
    <name>MinimumSpecificationsDialog</name>
    <message>
        <source>Unable to Install</source>
        <translation>Unable to Install</translation>
    </message>
    <message>
        <source>Below Minimum Specifications</source>
        <translation>Below Minimum Specifications</translation>
    </message>
    <message>
        <source>Required Specifications:</source>
        <translation>Required Specifications:</translation>
    </message>
    <message>
        <source>More Information</source>
        <translation>More Information</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>OptionsScreen</name>
    <message>
        <source>Please read the license agreement to the end.</source>
        <translation>Please read the license agreement to the end.</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Languages</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>Agree</translation>
    </message>
</context>
<context>
    <name>ProgressScreen</name>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>RelaunchDialog</name>
    <message>
        <source>Update Required</source>
        <translation>Update Required</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>Update Available</translation>
    </message>
    <message>
        <source>A critical update is available for the %1 launcher. Please restart the launcher to automatically apply the update.</source>
        <translation>A critical update is available for the %1 launcher. Please restart the launcher to automatically apply the update.</translation>
    </message>
    <message>
        <source>An update is available for the %1 launcher. The update will be installed automatically the next time you start the launcher.</source>
        <translation>An update is available for the %1 launcher. The update will be installed automatically the next time you start the launcher.</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Restart Launcher</source>
        <translation>Restart Launcher</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Skip</translation>
    </message>
</context>
</TS>
