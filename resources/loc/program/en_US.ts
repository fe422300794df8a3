<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Ostrane::UIController</name>
    <message>
        <source>Failed to launch the game.</source>
        <translation>Failed to launch the game.</translation>
    </message>
</context>
</TS>
