<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>Slideshow</name>
    <message>
        <source>slide01</source>
        <translation>Eski kralların düştüğü kül ovalarını geçin.</translation>
    </message>
    <message>
        <source>slide02</source>
        <translation>En fazla beş kahramandan bir savaş çetesi toplayın.</translation>
    </message>
    <message>
        <source>slide03</source>
        <translation>Dağın altındaki ateşlerde kalıntılar dövün.</translation>
    </message>
    <message>
        <source>slide04</source>
        <translation>Batık ormanın bekçilerini avlayın.</translation>
    </message>
    <message>
        <source>slide05</source>
        <translation>Son kor sönmeden Kül Tacı'nı ele geçirin.</translation>
    </message>
</context>
</TS>
