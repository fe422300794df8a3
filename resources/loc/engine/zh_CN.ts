<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Ostrane::FlowController</name>
    <message>
        <source>Failed To Read.</source>
        <translation>读取失败。</translation>
    </message>
    <message>
        <source>Failed To Write.</source>
        <translation>写入失败。</translation>
    </message>
    <message>
        <source>Failed To Download.</source>
        <translation>下载失败。</translation>
    </message>
    <message>
        <source>File or Folder Locked.</source>
        <translation>文件或文件夹已锁定。</translation>
    </message>
    <message>
        <source>Failed To Set Permissions.</source>
        <translation>无法设置权限。</translation>
    </message>
    <message>
        <source>Failed To Create Thread.</source>
        <translation>无法创建线程。</translation>
    </message>
    <message>
        <source>Decryption Error.</source>
        <translation>解密错误。</translation>
    </message>
    <message>
        <source>Source File Mismatch.</source>
        <translation>源文件不匹配。</translation>
    </message>
    <message>
        <source>Failed to Execute.</source>
        <translation>执行失败。</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occurred; please restart.</source>
        <translation>发生未知错误（ %1 ），请重新启动。</translation>
    </message>
    <message>
        <source>If problems persist contact customer support.</source>
        <translation>如果问题仍然存在，请联系客户支持。</translation>
    </message>
    <message>
        <source>%1 cannot be installed from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>无法从名称中包含以下任一字符的文件夹安装 %1：*&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>%1 cannot be launched from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>无法从名称中包含以下任一字符的文件夹启动 %1：*&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>An internal error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>发生内部错误，请重新启动。如果问题仍然存在，请联系客户支持。</translation>
    </message>
    <message>
        <source>A communication error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>发生通信错误，请重新启动。如果问题仍然存在，请联系客户支持。</translation>
    </message>
    <message>
        <source>Failed to update tools.</source>
        <translation>无法更新工具。</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Failed to retrieve %1 properties.</source>
        <translation>无法获取 %1 的属性。</translation>
    </message>
    <message>
        <source>%1: Failed to resolve install data URL from %2.  Please check your internet connection.</source>
        <translation>%1：无法通过 %2 获取安装数据地址。请检查您的网络连接。</translation>
    </message>
    <message>
        <source>The Tavrenik Launcher must be in the same folder as a Tavrenik game.</source>
        <translation>Tavrenik 启动器必须与 Tavrenik 游戏位于同一文件夹中。</translation>
    </message>
    <message>
        <source>The path to the installer tome %1 has one of the following invalid characters: *&gt;&lt;|?"</source>
        <translation>安装存档路径 %1 包含以下无效字符之一：*&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>The disc was ejected.  We could not find: %1</source>
        <translation>光盘已弹出。找不到：%1</translation>
    </message>
    <message>
        <source>You do not have permissions to read the installer tome file: %1</source>
        <translation>您没有读取安装存档文件的权限：%1</translation>
    </message>
    <message>
        <source>Missing installer tome file: %1</source>
        <translation>缺少安装存档文件：%1</translation>
    </message>
    <message>
        <source>Unknown Tome Path Error( %1 )</source>
        <translation>未知的存档路径错误（ %1 ）</translation>
    </message>
    <message>
        <source>Failed to download required install data file: %1. Please check your internet configuration.</source>
        <translation>无法下载所需的安装数据文件：%1。请检查您的网络设置。</translation>
    </message>
    <message>
        <source>Unknown install setup error ( %1 ).</source>
        <translation>未知的安装准备错误（ %1 ）。</translation>
    </message>
    <message>
        <source>Installed game directory was not found.</source>
        <translation>找不到已安装游戏的文件夹。</translation>
    </message>
    <message>
        <source>%1 is already running.</source>
        <translation>%1 已在运行。</translation>
    </message>
    <message>
        <source>Game failed to launch.</source>
        <translation>游戏启动失败。</translation>
    </message>
    <message>
        <source>Game is already running.</source>
        <translation>游戏已在运行。</translation>
    </message>
    <message>
        <source>The game could not be uninstalled.</source>
        <translation>无法卸载游戏。</translation>
    </message>
</context>
</TS>
