<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>Slideshow</name>
    <message>
        <source>slide01</source>
        <translation>옛 왕들이 쓰러진 잿빛 평원을 건너십시오.</translation>
    </message>
    <message>
        <source>slide02</source>
        <translation>최대 다섯 영웅으로 전투대를 꾸리십시오.</translation>
    </message>
    <message>
        <source>slide03</source>
        <translation>산 아래 불꽃 속에서 유물을 벼려 내십시오.</translation>
    </message>
    <message>
        <source>slide04</source>
        <translation>잠긴 숲의 수호자들을 사냥하십시오.</translation>
    </message>
    <message>
        <source>slide05</source>
        <translation>마지막 불씨가 꺼지기 전에 잿빛 왕관을 차지하십시오.</translation>
    </message>
</context>
</TS>
