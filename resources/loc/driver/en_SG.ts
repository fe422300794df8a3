<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_SG">
<context>
    <name>DriverCheck</name>
    <message>
        <source>We have detected that your video driver may be out of date which may cause performance issues when playing %1.</source>
        <translation>We have detected that your video driver may be out of date which may cause performance issues when playing %1.</translation>
    </message>
    <message>
        <source>We have detected that your video driver may be incompatible with %1.</source>
        <translation>We have detected that your video driver may be incompatible with %1.</translation>
    </message>
    <message>
        <source>We have detected that your video driver is not compatible with %1.</source>
        <translation>We have detected that your video driver is not compatible with %1.</translation>
    </message>
    <message>
        <source>We have detected that your video card is not supported by %1.</source>
        <translation>We have detected that your video card is not supported by %1.</translation>
    </message>
    <message>
        <source>Your system does not meet our minimum recommended specs for %1 and the gameplay experience may be poor.</source>
        <translation>Your system does not meet our minimum recommended specs for %1 and the gameplay experience may be poor.</translation>
    </message>
    <message>
        <source>Do you want to visit the Tavrenik support site for more information?</source>
        <translation>Do you want to visit the Tavrenik support site for more information?</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>Operating System</translation>
    </message>
    <message>
        <source>: </source>
        <translation>: </translation>
    </message>
    <message>
        <source>Video Card</source>
        <translation>Video Card</translation>
    </message>
</context>
</TS>
