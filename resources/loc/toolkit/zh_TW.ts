<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>ConnectionInfoDialog</name>
    <message>
        <source>Connection Information</source>
        <translation>連線資訊</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Couldn't get download connection information.</source>
        <translation>無法取得下載連線資訊。</translation>
    </message>
    <message>
        <source>There is no download in progress.</source>
        <translation>目前沒有進行中的下載。</translation>
    </message>
    <message>
        <source>Completed: %1 of %2 ( %3% )</source>
        <translation>已完成：%1 / %2（%3%）</translation>
    </message>
    <message>
        <source>Downloaded: %1</source>
        <translation>已下載：%1</translation>
    </message>
    <message>
        <source>Download Rate: %1/s</source>
        <translation>下載速度：%1/秒</translation>
    </message>
    <message>
        <source>Local Address: %1</source>
        <translation>本機位址：%1</translation>
    </message>
    <message>
        <source>Public Address: %1</source>
        <translation>公用位址：%1</translation>
    </message>
    <message>
        <source>P2P Downloaded: %1</source>
        <translation>P2P 已下載：%1</translation>
    </message>
    <message>
        <source>P2P Download Rate: %1/s</source>
        <translation>P2P 速度：%1/秒</translation>
    </message>
    <message>
        <source>Direct Downloaded: %1</source>
        <translation>直接下載：%1</translation>
    </message>
    <message>
        <source>Direct Download Rate: %1/s</source>
        <translation>直接速度：%1/秒</translation>
    </message>
    <message>
        <source>Uploaded: %1</source>
        <translation>已上傳：%1</translation>
    </message>
    <message>
        <source>Upload Rate: %1/s</source>
        <translation>上傳速度：%1/秒</translation>
    </message>
</context>
<context>
    <name>DownloaderPreferenceDialog</name>
    <message>
        <source>Downloader Preferences</source>
        <translation>下載設定</translation>
    </message>
    <message>
        <source>Allow quick play regardless of network speed</source>
        <translation>無論網速如何都允許快速開始</translation>
    </message>
    <message>
        <source>By checking this option you can start to play more quickly and continue to download game data while you play. If you have low bandwidth your game performance may suffer.</source>
        <translation>勾選此項後可更快開始遊戲，並在遊戲時繼續下載遊戲資料。頻寬較低時遊戲效能可能受到影響。</translation>
    </message>
    <message>
        <source>Enable Peer-to-Peer Transfer</source>
        <translation>啟用點對點傳輸</translation>
    </message>
    <message>
        <source>In some situations, you may need to disable Peer-to-Peer Transfer.</source>
        <translation>在某些情況下，您可能需要關閉點對點傳輸。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>InstallScreen</name>
    <message>
        <source>Welcome</source>
        <translation>歡迎</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安裝</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手冊</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>結束</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionDialog</name>
    <message>
        <source>Install Languages</source>
        <translation>安裝語言</translation>
    </message>
    <message>
        <source>Choose the languages to install:</source>
        <translation>請選擇要安裝的語言：</translation>
    </message>
    <message>
        <source>Please choose at least one language.</source>
        <translation>請至少選擇一種語言。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Options</source>
        <translation>選項</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>資訊</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>聲音</translation>
    </message>
</context>
<context>
    <name>MinimumSpecificationsDialog</name>
    <message>
        <source>Unable to Install</source>
        <translation>無法安裝</translation>
    </message>
    <message>
        <source>Below Minimum Specifications</source>
        <translation>低於最低配備</translation>
    </message>
    <message>
        <source>Required Specifications:</source>
        <translation>所需配備：</translation>
    </message>
    <message>
        <source>More Information</source>
        <translation>更多資訊</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>OptionsScreen</name>
    <message>
        <source>Please read the license agreement to the end.</source>
        <translation>請將授權合約閱讀到最後。</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>變更</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>同意</translation>
    </message>
</context>
<context>
    <name>ProgressScreen</name>
    <message>
        <source>Play</source>
        <translation>開始遊戲</translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Play</source>
        <translation>開始遊戲</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安裝</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>結束</translation>
    </message>
</context>
<context>
    <name>RelaunchDialog</name>
    <message>
        <source>Update Required</source>
        <translation>需要更新</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>有可用更新</translation>
    </message>
    <message>
        <source>A critical update is available for the %1 launcher. Please restart the launcher to automatically apply the update.</source>
        <translation>%1 啟動器有一個重要更新。請重新啟動啟動器以自動套用更新。</translation>
    </message>
    <message>
        <source>An update is available for the %1 launcher. The update will be installed automatically the next time you start the launcher.</source>
        <translation>%1 啟動器有可用更新。下次啟動啟動器時將自動安裝更新。</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>重新啟動</translation>
    </message>
    <message>
        <source>Restart Launcher</source>
        <translation>重新啟動啟動器</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>略過</translation>
    </message>
</context>
</TS>
