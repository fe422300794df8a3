<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_MX">
<context>
    <name>Slideshow</name>
    <message>
        <source>slide01</source>
        <translation>Cruza las llanuras de ceniza donde cayeron los antiguos reyes.</translation>
    </message>
    <message>
        <source>slide02</source>
        <translation>Reúne una partida de guerra de hasta cinco héroes.</translation>
    </message>
    <message>
        <source>slide03</source>
        <translation>Forja reliquias en los fuegos bajo la montaña.</translation>
    </message>
    <message>
        <source>slide04</source>
        <translation>Caza a los guardianes del bosque anegado.</translation>
    </message>
    <message>
        <source>slide05</source>
        <translation>Reclama la Corona de Ceniza antes de que se apague la última brasa.</translation>
    </message>
</context>
</TS>
