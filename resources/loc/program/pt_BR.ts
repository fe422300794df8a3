<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>Ostrane::UIController</name>
    <message>
        <source>Failed to launch the game.</source>
        <translation>Não foi possível iniciar o jogo.</translation>
    </message>
</context>
</TS>
