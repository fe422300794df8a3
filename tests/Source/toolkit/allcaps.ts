<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ProbeContext</name>
    <message>
        <source>Play</source>
        <comment>allcaps</comment>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>Play</source>
        <comment>button</comment>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Los</translation>
    </message>
</context>
</TS>
