<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Ostrane::UIController</name>
    <message>
        <source>Failed to launch the game.</source>
        <translation>Impossibile avviare il gioco.</translation>
    </message>
</context>
</TS>
