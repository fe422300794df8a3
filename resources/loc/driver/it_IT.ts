<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>DriverCheck</name>
    <message>
        <source>We have detected that your video driver may be out of date which may cause performance issues when playing %1.</source>
        <translation>Il driver video potrebbe non essere aggiornato e causare problemi di prestazioni durante il gioco a %1.</translation>
    </message>
    <message>
        <source>We have detected that your video driver may be incompatible with %1.</source>
        <translation>Il driver video potrebbe non essere compatibile con %1.</translation>
    </message>
    <message>
        <source>We have detected that your video driver is not compatible with %1.</source>
        <translation>Il driver video non è compatibile con %1.</translation>
    </message>
    <message>
        <source>We have detected that your video card is not supported by %1.</source>
        <translation>La scheda video non è supportata da %1.</translation>
    </message>
    <message>
        <source>Your system does not meet our minimum recommended specs for %1 and the gameplay experience may be poor.</source>
        <translation>Il sistema non soddisfa i requisiti minimi consigliati per %1 e l'esperienza di gioco potrebbe risentirne.</translation>
    </message>
    <message>
        <source>Do you want to visit the Tavrenik support site for more information?</source>
        <translation>Vuoi visitare il sito di assistenza Tavrenik per maggiori informazioni?</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>Sistema operativo</translation>
    </message>
    <message>
        <source>: </source>
        <translation>: </translation>
    </message>
    <message>
        <source>Video Card</source>
        <translation>Scheda video</translation>
    </message>
</context>
</TS>
