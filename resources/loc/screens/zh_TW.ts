<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>OptionsScreen</name>
    <message>
        <source>You must scroll to the end of the agreement to continue.</source>
        <translation>請捲動到合約末尾以繼續。</translation>
    </message>
    <message>
        <source>Install Folder</source>
        <translation>安裝資料夾</translation>
    </message>
    <message>
        <source>%1 required</source>
        <translation>需要 %1</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>選擇資料夾</translation>
    </message>
    <message>
        <source>There is already a folder named %1 in this location.  The existing folder will be replaced and any files in it will be deleted.  Is this ok?</source>
        <translation>此位置已有名為 %1 的資料夾。  該資料夾將被取代，其中的所有檔案都將被刪除。  確定嗎？</translation>
    </message>
    <message>
        <source>Could not install.</source>
        <translation>無法安裝。</translation>
    </message>
    <message>
        <source>Please choose another location.</source>
        <translation>請選擇其他位置。</translation>
    </message>
    <message>
        <source>The selected folder is invalid.</source>
        <translation>所選資料夾無效。</translation>
    </message>
    <message>
        <source>There is not enough space on the chosen disk.</source>
        <translation>所選磁碟空間不足。</translation>
    </message>
    <message>
        <source>Disk ejected. Please reinsert disk.</source>
        <translation>光碟已退出。請重新插入。</translation>
    </message>
    <message>
        <source>No network was detected.</source>
        <translation>未偵測到網路。</translation>
    </message>
    <message>
        <source>The selected folder is owned by the Operating System.</source>
        <translation>所選資料夾屬於作業系統。</translation>
    </message>
    <message>
        <source>User does not have permission to write to the selected folder.</source>
        <translation>您沒有寫入所選資料夾的權限。</translation>
    </message>
    <message>
        <source>Invalid installation options. Please try again.</source>
        <translation>安裝選項無效。請重試。</translation>
    </message>
</context>
<context>
    <name>Ostrane::MainWindow</name>
</context>
<context>
    <name>ProgressScreen</name>
    <message>
        <source>https://launcher.tavrenik.example/</source>
        <translation>https://launcher.tavrenik.example/</translation>
    </message>
    <message>
        <source>SETUP</source>
        <translation>準備</translation>
    </message>
    <message>
        <source>PLAYABLE</source>
        <translation>可玩</translation>
    </message>
    <message>
        <source>OPTIMAL</source>
        <translation>最佳</translation>
    </message>
    <message>
        <source>Game is up to date</source>
        <translation>遊戲已是最新版本</translation>
    </message>
    <message>
        <source>UPDATING FILES</source>
        <translation>正在更新檔案</translation>
    </message>
    <message>
        <source>TOTAL DOWNLOAD REMAINING</source>
        <translation>剩餘下載量</translation>
    </message>
    <message>
        <source>Install not complete.  Are you sure you wish to cancel?</source>
        <translation>安裝尚未完成。  確定要取消嗎？</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>正在安裝...</translation>
    </message>
    <message>
        <source>Install complete</source>
        <translation>安裝完成</translation>
    </message>
    <message>
        <source>Canceling...</source>
        <translation>正在取消...</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>正在初始化...</translation>
    </message>
    <message>
        <source>Launching...</source>
        <translation>正在啟動...</translation>
    </message>
    <message>
        <source>Recalibrating...</source>
        <translation>正在重新計算...</translation>
    </message>
    <message>
        <source>Updating %1 ( %2% )</source>
        <translation>正在更新 %1（%2%）</translation>
    </message>
    <message>
        <source>There is not enough disk space to continue. Please free up space to continue.</source>
        <translation>磁碟空間不足。請釋放空間後繼續。</translation>
    </message>
    <message>
        <source>The installation disk has been ejected. Please reinsert the disk to continue.</source>
        <translation>安裝光碟已退出。請重新插入後繼續。</translation>
    </message>
    <message>
        <source>The network has been disconnected. Please reconnect to continue.</source>
        <translation>網路已中斷。請重新連線後繼續。</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occured when attempting to download data.</source>
        <translation>下載資料時發生未知錯誤（%1）。</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Welcome back</source>
        <translation>歡迎回來</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手冊</translation>
    </message>
</context>
</TS>
