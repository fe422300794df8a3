<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>DriverCheck</name>
    <message>
        <source>We have detected that your video driver may be out of date which may cause performance issues when playing %1.</source>
        <translation>Ihr Grafiktreiber ist möglicherweise veraltet. Das kann beim Spielen von %1 zu Leistungsproblemen führen.</translation>
    </message>
    <message>
        <source>We have detected that your video driver may be incompatible with %1.</source>
        <translation>Ihr Grafiktreiber ist möglicherweise nicht mit %1 kompatibel.</translation>
    </message>
    <message>
        <source>We have detected that your video driver is not compatible with %1.</source>
        <translation>Ihr Grafiktreiber ist nicht mit %1 kompatibel.</translation>
    </message>
    <message>
        <source>We have detected that your video card is not supported by %1.</source>
        <translation>Ihre Grafikkarte wird von %1 nicht unterstützt.</translation>
    </message>
    <message>
        <source>Your system does not meet our minimum recommended specs for %1 and the gameplay experience may be poor.</source>
        <translation>Ihr System erfüllt nicht unsere empfohlenen Mindestanforderungen für %1. Das Spielerlebnis kann darunter leiden.</translation>
    </message>
    <message>
        <source>Do you want to visit the Tavrenik support site for more information?</source>
        <translation>Möchten Sie die Tavrenik-Supportseite besuchen, um mehr zu erfahren?</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>Betriebssystem</translation>
    </message>
    <message>
        <source>: </source>
        <translation>: </translation>
    </message>
    <message>
        <source>Video Card</source>
        <translation>Grafikkarte</translation>
    </message>
</context>
</TS>
