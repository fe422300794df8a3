<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Slideshow</name>
    <message>
        <source>slide01</source>
        <translation>Attraversa le piane di cenere dove caddero gli antichi re.</translation>
    </message>
    <message>
        <source>slide02</source>
        <translation>Raduna una banda di guerra fino a cinque eroi.</translation>
    </message>
    <message>
        <source>slide03</source>
        <translation>Forgia reliquie nei fuochi sotto la montagna.</translation>
    </message>
    <message>
        <source>slide04</source>
        <translation>Caccia i guardiani della foresta sommersa.</translation>
    </message>
    <message>
        <source>slide05</source>
        <translation>Conquista la Corona di Cenere prima che si spenga l'ultima brace.</translation>
    </message>
</context>
</TS>
