<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_SG">
<context>
    <name>Slideshow</name>
    <message>
        <source>slide01</source>
        <translation>Cross the ashen plains where the old kings fell.</translation>
    </message>
    <message>
        <source>slide02</source>
        <translation>Gather a war band of up to five heroes.</translation>
    </message>
    <message>
        <source>slide03</source>
        <translation>Forge relics in the fires beneath the mountain.</translation>
    </message>
    <message>
        <source>slide04</source>
        <translation>Hunt the wardens of the drowned forest.</translation>
    </message>
    <message>
        <source>slide05</source>
        <translation>Claim the Ashen Crown before the last ember fades.</translation>
    </message>
</context>
</TS>
