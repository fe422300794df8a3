<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Slideshow</name>
    <message>
        <source>slide01</source>
        <translation>Durchquere die Aschenebenen, auf denen die alten Könige fielen.</translation>
    </message>
    <message>
        <source>slide02</source>
        <translation>Sammle eine Kriegsschar aus bis zu fünf Helden.</translation>
    </message>
    <message>
        <source>slide03</source>
        <translation>Schmiede Relikte im Feuer unter dem Berg.</translation>
    </message>
    <message>
        <source>slide04</source>
        <translation>Jage die Wächter des versunkenen Waldes.</translation>
    </message>
    <message>
        <source>slide05</source>
        <translation>Erringe die Aschenkrone, bevor die letzte Glut erlischt.</translation>
    </message>
</context>
</TS>
