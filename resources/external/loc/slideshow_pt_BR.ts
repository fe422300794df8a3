<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>Slideshow</name>
    <message>
        <source>slide01</source>
        <translation>Atravesse as planícies de cinzas onde caíram os antigos reis.</translation>
    </message>
    <message>
        <source>slide02</source>
        <translation>Reúna um bando de guerra de até cinco heróis.</translation>
    </message>
    <message>
        <source>slide03</source>
        <translation>Forje relíquias nas chamas sob a montanha.</translation>
    </message>
    <message>
        <source>slide04</source>
        <translation>Cace os guardiões da floresta submersa.</translation>
    </message>
    <message>
        <source>slide05</source>
        <translation>Conquiste a Coroa de Cinzas antes que a última brasa se apague.</translation>
    </message>
</context>
</TS>
