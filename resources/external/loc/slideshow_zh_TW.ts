<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>Slideshow</name>
    <message>
        <source>slide01</source>
        <translation>穿越古老君王殞落的灰燼平原。</translation>
    </message>
    <message>
        <source>slide02</source>
        <translation>召集最多五名英雄組成戰隊。</translation>
    </message>
    <message>
        <source>slide03</source>
        <translation>在山腳下的烈火中鍛造聖物。</translation>
    </message>
    <message>
        <source>slide04</source>
        <translation>獵殺沉沒森林的守衛。</translation>
    </message>
    <message>
        <source>slide05</source>
        <translation>在最後的餘燼熄滅前奪取灰燼王冠。</translation>
    </message>
</context>
</TS>
