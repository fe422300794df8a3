<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>Slideshow</name>
    <message>
        <source>slide01</source>
        <translation>Przemierz popielne równiny, na których polegli dawni królowie.</translation>
    </message>
    <message>
        <source>slide02</source>
        <translation>Zbierz drużynę wojenną liczącą do pięciu bohaterów.</translation>
    </message>
    <message>
        <source>slide03</source>
        <translation>Wykuwaj relikwie w ogniach pod górą.</translation>
    </message>
    <message>
        <source>slide04</source>
        <translation>Zapoluj na strażników zatopionego lasu.</translation>
    </message>
    <message>
        <source>slide05</source>
        <translation>Zdobądź Popielną Koronę, zanim zgaśnie ostatni żar.</translation>
    </message>
</context>
</TS>
