<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ConnectionInfoDialog</name>
    <message>
        <source>Connection Information</source>
        <translation>连接信息</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Couldn't get download connection information.</source>
        <translation>无法获取下载连接信息。</translation>
    </message>
    <message>
        <source>There is no download in progress.</source>
        <translation>当前没有正在进行的下载。</translation>
    </message>
    <message>
        <source>Completed: %1 of %2 ( %3% )</source>
        <translation>已完成：%1 / %2（%3%）</translation>
    </message>
    <message>
        <source>Downloaded: %1</source>
        <translation>已下载：%1</translation>
    </message>
    <message>
        <source>Download Rate: %1/s</source>
        <translation>下载速度：%1/秒</translation>
    </message>
    <message>
        <source>Local Address: %1</source>
        <translation>本地地址：%1</translation>
    </message>
    <message>
        <source>Public Address: %1</source>
        <translation>公网地址：%1</translation>
    </message>
    <message>
        <source>P2P Downloaded: %1</source>
        <translation>P2P 已下载：%1</translation>
    </message>
    <message>
        <source>P2P Download Rate: %1/s</source>
        <translation>P2P 速度：%1/秒</translation>
    </message>
    <message>
        <source>Direct Downloaded: %1</source>
        <translation>直接下载：%1</translation>
    </message>
    <message>
        <source>Direct Download Rate: %1/s</source>
        <translation>直接速度：%1/秒</translation>
    </message>
    <message>
        <source>Uploaded: %1</source>
        <translation>已上传：%1</translation>
    </message>
    <message>
        <source>Upload Rate: %1/s</source>
        <translation>上传速度：%1/秒</translation>
    </message>
</context>
<context>
    <name>DownloaderPreferenceDialog</name>
    <message>
        <source>Downloader Preferences</source>
        <translation>下载设置</translation>
    </message>
    <message>
        <source>Allow quick play regardless of network speed</source>
        <translation>无论网速如何都允许快速开始</translation>
    </message>
    <message>
        <source>By checking this option you can start to play more quickly and continue to download game data while you play. If you have low bandwidth your game performance may suffer.</source>
        <translation>勾选此项后可更快开始游戏，并在游戏时继续下载游戏数据。带宽较低时游戏性能可能受到影响。</translation>
    </message>
    <message>
        <source>Enable Peer-to-Peer Transfer</source>
        <translation>启用点对点传输</translation>
    </message>
    <message>
        <source>In some situations, you may need to disable Peer-to-Peer Transfer.</source>
        <translation>在某些情况下，您可能需要关闭点对点传输。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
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
        <translation>欢迎</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手册</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionDialog</name>
    <message>
        <source>Install Languages</source>
        <translation>安装语言</translation>
    </message>
    <message>
        <source>Choose the languages to install:</source>
        <translation>请选择要安装的语言：</translation>
    </message>
    <message>
        <source>Please choose at least one language.</source>
        <translation>请至少选择一种语言。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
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
        <translation>选项</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>声音</translation>
    </message>
</context>
<context>
    <name>MinimumSpecificationsDialog</name>
    <message>
        <source>Unable to Install</source>
        <translation>无法安装</translation>
    </message>
    <message>
        <source>Below Minimum Specifications</source>
        <translation>低于最低配置</translation>
    </message>
    <message>
        <source>Required Specifications:</source>
        <translation>所需配置：</translation>
    </message>
    <message>
        <source>More Information</source>
        <translation>更多信息</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>OptionsScreen</name>
    <message>
        <source>Please read the license agreement to the end.</source>
        <translation>请将许可协议阅读到最后。</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>更改</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>语言</translation>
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
        <translation>开始游戏</translation>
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
        <translation>确定</translation>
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
        <translation>开始游戏</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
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
        <translation>%1 启动器有一个重要更新。请重新启动启动器以自动应用更新。</translation>
    </message>
    <message>
        <source>An update is available for the %1 launcher. The update will be installed automatically the next time you start the launcher.</source>
        <translation>%1 启动器有可用更新。下次启动启动器时将自动安装更新。</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>重新启动</translation>
    </message>
    <message>
        <source>Restart Launcher</source>
        <translation>重新启动启动器</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
</context>
</TS>
