<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>DriverCheck</name>
    <message>
        <source>We have detected that your video driver may be out of date which may cause performance issues when playing %1.</source>
        <translation>Sterownik karty graficznej może być nieaktualny, co może obniżyć wydajność podczas gry w %1.</translation>
    </message>
    <message>
        <source>We have detected that your video driver may be incompatible with %1.</source>
        <translation>Sterownik karty graficznej może być niezgodny z %1.</translation>
    </message>
    <message>
        <source>We have detected that your video driver is not compatible with %1.</source>
        <translation>Sterownik karty graficznej nie jest zgodny z %1.</translation>
    </message>
    <message>
        <source>We have detected that your video card is not supported by %1.</source>
        <translation>Karta graficzna nie jest obsługiwana przez %1.</translation>
    </message>
    <message>
        <source>Your system does not meet our minimum recommended specs for %1 and the gameplay experience may be poor.</source>
        <translation>Twój system nie spełnia minimalnych zalecanych wymagań %1, więc gra może działać słabo.</translation>
    </message>
    <message>
        <source>Do you want to visit the Tavrenik support site for more information?</source>
        <translation>Czy chcesz odwiedzić stronę pomocy technicznej Tavrenik, aby dowiedzieć się więcej?</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>System operacyjny</translation>
    </message>
    <message>
        <source>: </source>
        <translation>: </translation>
    </message>
    <message>
        <source>Video Card</source>
        <translation>Karta graficzna</translation>
    </message>
</context>
</TS>
