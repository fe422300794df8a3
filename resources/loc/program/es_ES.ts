<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Ostrane::UIController</name>
    <message>
        <source>Failed to launch the game.</source>
        <translation>No se ha podido iniciar el juego.</translation>
    </message>
</context>
</TS>
