<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Slideshow</name>
    <message>
        <source>slide01</source>
        <translation>穿越古老君王陨落的灰烬平原。</translation>
    </message>
    <message>
        <source>slide02</source>
        <translation>召集最多五名英雄组成战队。</translation>
    </message>
    <message>
        <source>slide03</source>
        <translation>在山脚下的烈火中锻造圣物。</translation>
    </message>
    <message>
        <source>slide04</source>
        <translation>猎杀沉没森林的守卫。</translation>
    </message>
    <message>
        <source>slide05</source>
        <translation>在最后的余烬熄灭前夺取灰烬王冠。</translation>
    </message>
</context>
</TS>
