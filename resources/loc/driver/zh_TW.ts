<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>DriverCheck</name>
    <message>
        <source>We have detected that your video driver may be out of date which may cause performance issues when playing %1.</source>
        <translation>您的顯示卡驅動程式可能已過時，執行 %1 時可能發生效能問題。</translation>
    </message>
    <message>
        <source>We have detected that your video driver may be incompatible with %1.</source>
        <translation>您的顯示卡驅動程式可能與 %1 不相容。</translation>
    </message>
    <message>
        <source>We have detected that your video driver is not compatible with %1.</source>
        <translation>您的顯示卡驅動程式與 %1 不相容。</translation>
    </message>
    <message>
        <source>We have detected that your video card is not supported by %1.</source>
        <translation>%1 不支援您的顯示卡。</translation>
    </message>
    <message>
        <source>Your system does not meet our minimum recommended specs for %1 and the gameplay experience may be poor.</source>
        <translation>您的系統未達 %1 的最低建議規格，遊戲體驗可能不佳。</translation>
    </message>
    <message>
        <source>Do you want to visit the Tavrenik support site for more information?</source>
        <translation>是否前往 Tavrenik 支援網站以取得更多資訊？</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>作業系統</translation>
    </message>
    <message>
        <source>: </source>
        <translation>：</translation>
    </message>
    <message>
        <source>Video Card</source>
        <translation>顯示卡</translation>
    </message>
</context>
</TS>
