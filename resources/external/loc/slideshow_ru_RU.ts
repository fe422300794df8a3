<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Slideshow</name>
    <message>
        <source>slide01</source>
        <translation>Пересеките пепельные равнины, где пали древние короли.</translation>
    </message>
    <message>
        <source>slide02</source>
        <translation>Соберите боевой отряд до пяти героев.</translation>
    </message>
    <message>
        <source>slide03</source>
        <translation>Куйте реликвии в огне под горой.</translation>
    </message>
    <message>
        <source>slide04</source>
        <translation>Охотьтесь на стражей затонувшего леса.</translation>
    </message>
    <message>
        <source>slide05</source>
        <translation>Завладейте Пепельной короной, пока не угас последний уголь.</translation>
    </message>
</context>
</TS>
