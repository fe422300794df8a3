<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>OptionsScreen</name>
    <message>
        <source>You must scroll to the end of the agreement to continue.</source>
        <translation>请滚动到协议末尾以继续。</translation>
    </message>
    <message>
        <source>Install Folder</source>
        <translation>安装文件夹</translation>
    </message>
    <message>
        <source>%1 required</source>
        <translation>需要 %1</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>选择文件夹</translation>
    </message>
    <message>
        <source>There is already a folder named %1 in this location.  The existing folder will be replaced and any files in it will be deleted.  Is this ok?</source>
        <translation>此位置已有名为 %1 的文件夹。  该文件夹将被替换，其中的所有文件都将被删除。  确定吗？</translation>
    </message>
    <message>
        <source>Could not install.</source>
        <translation>无法安装。</translation>
    </message>
    <message>
        <source>Please choose another location.</source>
        <translation>请选择其他位置。</translation>
    </message>
    <message>
        <source>The selected folder is invalid.</source>
        <translation>所选文件夹无效。</translation>
    </message>
    <message>
        <source>There is not enough space on the chosen disk.</source>
        <translation>所选磁盘空间不足。</translation>
    </message>
    <message>
        <source>Disk ejected. Please reinsert disk.</source>
        <translation>光盘已弹出。请重新插入。</translation>
    </message>
    <message>
        <source>No network was detected.</source>
        <translation>未检测到网络。</translation>
    </message>
    <message>
        <source>The selected folder is owned by the Operating System.</source>
        <translation>所选文件夹属于操作系统。</translation>
    </message>
    <message>
        <source>User does not have permission to write to the selected folder.</source>
        <translation>您没有写入所选文件夹的权限。</translation>
    </message>
    <message>
        <source>Invalid installation options. Please try again.</source>
        <translation>安装选项无效。请重试。</translation>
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
        <translation>准备</translation>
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
        <translation>游戏已是最新版本</translation>
    </message>
    <message>
        <source>UPDATING FILES</source>
        <translation>正在更新文件</translation>
    </message>
    <message>
        <source>TOTAL DOWNLOAD REMAINING</source>
        <translation>剩余下载量</translation>
    </message>
    <message>
        <source>Install not complete.  Are you sure you wish to cancel?</source>
        <translation>安装尚未完成。  确定要取消吗？</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>正在安装...</translation>
    </message>
    <message>
        <source>Install complete</source>
        <translation>安装完成</translation>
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
        <translation>正在启动...</translation>
    </message>
    <message>
        <source>Recalibrating...</source>
        <translation>正在重新计算...</translation>
    </message>
    <message>
        <source>Updating %1 ( %2% )</source>
        <translation>正在更新 %1（%2%）</translation>
    </message>
    <message>
        <source>There is not enough disk space to continue. Please free up space to continue.</source>
        <translation>磁盘空间不足。请释放空间后继续。</translation>
    </message>
    <message>
        <source>The installation disk has been ejected. Please reinsert the disk to continue.</source>
        <translation>安装光盘已弹出。请重新插入后继续。</translation>
    </message>
    <message>
        <source>The network has been disconnected. Please reconnect to continue.</source>
        <translation>网络已断开。请重新连接后继续。</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occured when attempting to download data.</source>
        <translation>下载数据时发生未知错误（%1）。</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Welcome back</source>
        <translation>欢迎回来</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手册</translation>
    </message>
</context>
</TS>
