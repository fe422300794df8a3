<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LinkKex</name>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/systemrequirements</source>
        <translation>https://launcher.tavrenik.example/Kex/zhCN/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/Kex/zhCN/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/Kex/zhCN/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/Kex/zhCN/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/Kex/zhCN/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/Kex/zhCN/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/Kex/zhCN/launcher/parental-controls</translation>
    </message>
    <message>
        <source>https://update.tavrenik.example/update/Kex-video-enUS.txt</source>
        <translation>https://update.tavrenik.example/update/Kex-video-enUS.txt</translation>
    </message>
    <message>
        <source>https://support.tavrenik.example/support/index.xml</source>
        <translation>https://support.tavrenik.example/support/index.xml</translation>
    </message>
</context>
<context>
    <name>LinkOV2</name>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/systemrequirements</source>
        <translation>https://launcher.tavrenik.example/OV2/zhCN/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/OV2/zhCN/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/OV2/zhCN/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/OV2/zhCN/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/OV2/zhCN/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/OV2/zhCN/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/OV2/zhCN/launcher/parental-controls</translation>
    </message>
    <message>
        <source>https://update.tavrenik.example/update/ov2-video-enUS.txt</source>
        <translation>https://update.tavrenik.example/update/ov2-video-enUS.txt</translation>
    </message>
    <message>
        <source>https://support.tavrenik.example/support/index.xml</source>
        <translation>https://support.tavrenik.example/support/index.xml</translation>
    </message>
</context>
<context>
    <name>LinkZ4</name>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/systemrequirements</source>
        <translation>https://launcher.tavrenik.example/Z4/zhCN/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/patchnotes</source>
        <translation>https://launcher.tavrenik.example/Z4/zhCN/launcher/patchnotes</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/news</source>
        <translation>https://launcher.tavrenik.example/Z4/zhCN/launcher/news</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/Z4/zhCN/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/Z4/zhCN/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/Z4/zhCN/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/Z4/zhCN/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/Z4/zhCN/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/Z4/zhCN/launcher/parental-controls</translation>
    </message>
    <message>
        <source>https://update.tavrenik.example/update/z4-video-enUS.txt</source>
        <translation>https://update.tavrenik.example/update/z4-video-enUS.txt</translation>
    </message>
    <message>
        <source>https://support.tavrenik.example/support/index.xml</source>
        <translation>https://support.tavrenik.example/support/index.xml</translation>
    </message>
</context>
<context>
    <name>MinSpecKex</name>
    <message>
        <source>1GB System Memory</source>
        <translation>1GB 系统内存</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista 服务包 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP 服务包 3</translation>
    </message>
    <message>
        <source>1.6GHz Processor Speed</source>
        <translation>处理器速度 1.6GHz</translation>
    </message>
    <message>
        <source>512MB System Memory</source>
        <translation>512MB 系统内存</translation>
    </message>
    <message>
        <source>World of Kelvast requires a newer operating system to run.</source>
        <translation>World of Kelvast 需要更新版本的操作系统才能运行。</translation>
    </message>
</context>
<context>
    <name>MinSpecOV2</name>
    <message>
        <source>2GB System Memory</source>
        <translation>2GB 系统内存</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista 服务包 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP 服务包 3</translation>
    </message>
    <message>
        <source>2.6GHz Pentium 4 or equivalent AMD Athlon processor</source>
        <translation>2.6GHz Pentium 4 或同级 AMD Athlon 处理器</translation>
    </message>
    <message>
        <source>1.5GB System Memory</source>
        <translation>1.5GB 系统内存</translation>
    </message>
    <message>
        <source>1GB System Memory</source>
        <translation>1GB 系统内存</translation>
    </message>
    <message>
        <source>Orvalith II requires a newer operating system to run.</source>
        <translation>Orvalith II 需要更新版本的操作系统才能运行。</translation>
    </message>
</context>
<context>
    <name>MinSpecZ4</name>
    <message>
        <source>2GB System Memory</source>
        <translation>2GB 系统内存</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista 服务包 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP 服务包 3</translation>
    </message>
    <message>
        <source>Pentium D 2.8GHz or AMD Athlon 64 X2 4400+</source>
        <translation>Pentium D 2.8GHz 或 AMD Athlon 64 X2 4400+</translation>
    </message>
    <message>
        <source>1.5GB System Memory</source>
        <translation>1.5GB 系统内存</translation>
    </message>
    <message>
        <source>1GB System Memory</source>
        <translation>1GB 系统内存</translation>
    </message>
    <message>
        <source>Morvek III requires a newer operating system to run.</source>
        <translation>Morvek III 需要更新版本的操作系统才能运行。</translation>
    </message>
</context>
<context>
    <name>Ostrane::MainWindow</name>
    <message>
        <source>Please run the game launcher from your game directory.</source>
        <translation>请从游戏所在的文件夹运行游戏启动器。</translation>
    </message>
    <message>
        <source>Product code ( %1 ) not recognized.</source>
        <translation>无法识别产品代码（%1）。</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Reset Game Preferences</source>
        <translation>重置游戏设置</translation>
    </message>
    <message>
        <source>Downloader Preferences</source>
        <translation>下载设置</translation>
    </message>
    <message>
        <source>Parental Controls</source>
        <translation>家长控制</translation>
    </message>
    <message>
        <source>Download Public Test</source>
        <translation>下载公开测试版</translation>
    </message>
    <message>
        <source>Play Public Test</source>
        <translation>游玩公开测试版</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Downloader Connection Info</source>
        <translation>下载连接信息</translation>
    </message>
    <message>
        <source>Community Website</source>
        <translation>社区网站</translation>
    </message>
    <message>
        <source>Forums</source>
        <translation>论坛</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Technical Support</source>
        <translation>技术支持</translation>
    </message>
    <message>
        <source>Are you sure you want to reset all game preferences?</source>
        <translation>确定要重置所有游戏设置吗？</translation>
    </message>
</context>
<context>
    <name>OstraneCommon</name>
    <message>
        <source>Tavrenik Launcher</source>
        <translation>Tavrenik 启动器</translation>
    </message>
</context>
<context>
    <name>ProductKex</name>
    <message>
        <source>World of Kelvast</source>
        <translation>World of Kelvast</translation>
    </message>
</context>
<context>
    <name>ProductOV2</name>
    <message>
        <source>Orvalith II</source>
        <translation>Orvalith II</translation>
    </message>
</context>
<context>
    <name>ProductZ4</name>
    <message>
        <source>Morvek III</source>
        <translation>Morvek III</translation>
    </message>
    <message>
        <source>Morvek III Beta</source>
        <translation>Morvek III Beta</translation>
    </message>
</context>
<context>
    <name>Sizes</name>
    <message>
        <source> Bytes</source>
        <translation> 字节</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
</context>
</TS>
