<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>Ostrane::FlowController</name>
    <message>
        <source>Failed To Read.</source>
        <translation>讀取失敗。</translation>
    </message>
    <message>
        <source>Failed To Write.</source>
        <translation>寫入失敗。</translation>
    </message>
    <message>
        <source>Failed To Download.</source>
        <translation>下載失敗。</translation>
    </message>
    <message>
        <source>File or Folder Locked.</source>
        <translation>檔案或資料夾已鎖定。</translation>
    </message>
    <message>
        <source>Failed To Set Permissions.</source>
        <translation>無法設定權限。</translation>
    </message>
    <message>
        <source>Failed To Create Thread.</source>
        <translation>無法建立執行緒。</translation>
    </message>
    <message>
        <source>Decryption Error.</source>
        <translation>解密錯誤。</translation>
    </message>
    <message>
        <source>Source File Mismatch.</source>
        <translation>來源檔案不符。</translation>
    </message>
    <message>
        <source>Failed to Execute.</source>
        <translation>執行失敗。</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occurred; please restart.</source>
        <translation>發生未知錯誤（ %1 ），請重新啟動。</translation>
    </message>
    <message>
        <source>If problems persist contact customer support.</source>
        <translation>如果問題持續發生，請聯絡客戶支援。</translation>
    </message>
    <message>
        <source>%1 cannot be installed from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>無法從名稱包含下列任一字元的資料夾安裝 %1：*&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>%1 cannot be launched from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>無法從名稱包含下列任一字元的資料夾啟動 %1：*&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>An internal error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>發生內部錯誤，請重新啟動。如果問題持續發生，請聯絡客戶支援。</translation>
    </message>
    <message>
        <source>A communication error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>發生通訊錯誤，請重新啟動。如果問題持續發生，請聯絡客戶支援。</translation>
    </message>
    <message>
        <source>Failed to update tools.</source>
        <translation>無法更新工具。</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Failed to retrieve %1 properties.</source>
        <translation>無法取得 %1 的屬性。</translation>
    </message>
    <message>
        <source>%1: Failed to resolve install data URL from %2.  Please check your internet connection.</source>
        <translation>%1：無法透過 %2 取得安裝資料位址。請檢查您的網路連線。</translation>
    </message>
    <message>
        <source>The Tavrenik Launcher must be in the same folder as a Tavrenik game.</source>
        <translation>Tavrenik 啟動器必須與 Tavrenik 遊戲位於同一資料夾中。</translation>
    </message>
    <message>
        <source>The path to the installer tome %1 has one of the following invalid characters: *&gt;&lt;|?"</source>
        <translation>安裝封存路徑 %1 含有下列任一無效字元：*&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>The disc was ejected.  We could not find: %1</source>
        <translation>光碟已退出。找不到：%1</translation>
    </message>
    <message>
        <source>You do not have permissions to read the installer tome file: %1</source>
        <translation>您沒有讀取安裝封存檔案的權限：%1</translation>
    </message>
    <message>
        <source>Missing installer tome file: %1</source>
        <translation>缺少安裝封存檔案：%1</translation>
    </message>
    <message>
        <source>Unknown Tome Path Error( %1 )</source>
        <translation>未知的封存路徑錯誤（ %1 ）</translation>
    </message>
    <message>
        <source>Failed to download required install data file: %1. Please check your internet configuration.</source>
        <translation>無法下載所需的安裝資料檔案：%1。請檢查您的網路設定。</translation>
    </message>
    <message>
        <source>Unknown install setup error ( %1 ).</source>
        <translation>未知的安裝準備錯誤（ %1 ）。</translation>
    </message>
    <message>
        <source>Installed game directory was not found.</source>
        <translation>找不到已安裝遊戲的資料夾。</translation>
    </message>
    <message>
        <source>%1 is already running.</source>
        <translation>%1 已在執行中。</translation>
    </message>
    <message>
        <source>Game failed to launch.</source>
        <translation>遊戲啟動失敗。</translation>
    </message>
    <message>
        <source>Game is already running.</source>
        <translation>遊戲已在執行中。</translation>
    </message>
    <message>
        <source>The game could not be uninstalled.</source>
        <translation>無法解除安裝遊戲。</translation>
    </message>
</context>
</TS>
