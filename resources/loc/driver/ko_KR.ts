<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>DriverCheck</name>
    <message>
        <source>We have detected that your video driver may be out of date which may cause performance issues when playing %1.</source>
        <translation>비디오 드라이버가 오래되어 %1 플레이 중 성능 문제가 발생할 수 있습니다.</translation>
    </message>
    <message>
        <source>We have detected that your video driver may be incompatible with %1.</source>
        <translation>비디오 드라이버가 %1와(과) 호환되지 않을 수 있습니다.</translation>
    </message>
    <message>
        <source>We have detected that your video driver is not compatible with %1.</source>
        <translation>비디오 드라이버가 %1와(과) 호환되지 않습니다.</translation>
    </message>
    <message>
        <source>We have detected that your video card is not supported by %1.</source>
        <translation>%1에서 지원하지 않는 그래픽 카드입니다.</translation>
    </message>
    <message>
        <source>Your system does not meet our minimum recommended specs for %1 and the gameplay experience may be poor.</source>
        <translation>시스템이 %1의 최소 권장 사양을 충족하지 않아 원활한 플레이가 어려울 수 있습니다.</translation>
    </message>
    <message>
        <source>Do you want to visit the Tavrenik support site for more information?</source>
        <translation>자세한 내용을 보려면 Tavrenik 고객 지원 사이트를 방문하시겠습니까?</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>운영 체제</translation>
    </message>
    <message>
        <source>: </source>
        <translation>: </translation>
    </message>
    <message>
        <source>Video Card</source>
        <translation>그래픽 카드</translation>
    </message>
</context>
</TS>
