<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DriverCheck</name>
    <message>
        <source>We have detected that your video driver may be out of date which may cause performance issues when playing %1.</source>
        <translation>您的显卡驱动程序可能已过期，运行 %1 时可能出现性能问题。</translation>
    </message>
    <message>
        <source>We have detected that your video driver may be incompatible with %1.</source>
        <translation>您的显卡驱动程序可能与 %1 不兼容。</translation>
    </message>
    <message>
        <source>We have detected that your video driver is not compatible with %1.</source>
        <translation>您的显卡驱动程序与 %1 不兼容。</translation>
    </message>
    <message>
        <source>We have detected that your video card is not supported by %1.</source>
        <translation>%1 不支持您的显卡。</translation>
    </message>
    <message>
        <source>Your system does not meet our minimum recommended specs for %1 and the gameplay experience may be poor.</source>
        <translation>您的系统未达到 %1 的最低推荐配置，游戏体验可能较差。</translation>
    </message>
    <message>
        <source>Do you want to visit the Tavrenik support site for more information?</source>
        <translation>是否访问 Tavrenik 支持网站以了解更多信息？</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>操作系统</translation>
    </message>
    <message>
        <source>: </source>
        <translation>：</translation>
    </message>
    <message>
        <source>Video Card</source>
        <translation>显卡</translation>
    </message>
</context>
</TS>
