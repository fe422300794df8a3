<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>DriverCheck</name>
    <message>
        <source>We have detected that your video driver may be out of date which may cause performance issues when playing %1.</source>
        <translation>Ekran kartı sürücünüz güncel olmayabilir; bu durum %1 oynarken performans sorunlarına yol açabilir.</translation>
    </message>
    <message>
        <source>We have detected that your video driver may be incompatible with %1.</source>
        <translation>Ekran kartı sürücünüz %1 ile uyumsuz olabilir.</translation>
    </message>
    <message>
        <source>We have detected that your video driver is not compatible with %1.</source>
        <translation>Ekran kartı sürücünüz %1 ile uyumlu değil.</translation>
    </message>
    <message>
        <source>We have detected that your video card is not supported by %1.</source>
        <translation>Ekran kartınız %1 tarafından desteklenmiyor.</translation>
    </message>
    <message>
        <source>Your system does not meet our minimum recommended specs for %1 and the gameplay experience may be poor.</source>
        <translation>Sisteminiz %1 için önerilen en düşük gereksinimleri karşılamıyor; oyun deneyimi zayıf olabilir.</translation>
    </message>
    <message>
        <source>Do you want to visit the Tavrenik support site for more information?</source>
        <translation>Daha fazla bilgi için Tavrenik destek sitesini ziyaret etmek ister misiniz?</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>İşletim Sistemi</translation>
    </message>
    <message>
        <source>: </source>
        <translation>: </translation>
    </message>
    <message>
        <source>Video Card</source>
        <translation>Ekran Kartı</translation>
    </message>
</context>
</TS>
