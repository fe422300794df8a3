<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>DriverCheck</name>
    <message>
        <source>We have detected that your video driver may be out of date which may cause performance issues when playing %1.</source>
        <translation>Возможно, ваш видеодрайвер устарел, из-за чего в %1 могут возникнуть проблемы с производительностью.</translation>
    </message>
    <message>
        <source>We have detected that your video driver may be incompatible with %1.</source>
        <translation>Возможно, ваш видеодрайвер несовместим с %1.</translation>
    </message>
    <message>
        <source>We have detected that your video driver is not compatible with %1.</source>
        <translation>Ваш видеодрайвер несовместим с %1.</translation>
    </message>
    <message>
        <source>We have detected that your video card is not supported by %1.</source>
        <translation>Ваша видеокарта не поддерживается %1.</translation>
    </message>
    <message>
        <source>Your system does not meet our minimum recommended specs for %1 and the gameplay experience may be poor.</source>
        <translation>Ваша система не соответствует минимальным рекомендуемым требованиям %1, игра может работать плохо.</translation>
    </message>
    <message>
        <source>Do you want to visit the Tavrenik support site for more information?</source>
        <translation>Хотите перейти на сайт поддержки Tavrenik, чтобы узнать больше?</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>Операционная система</translation>
    </message>
    <message>
        <source>: </source>
        <translation>: </translation>
    </message>
    <message>
        <source>Video Card</source>
        <translation>Видеокарта</translation>
    </message>
</context>
</TS>
