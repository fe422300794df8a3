<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>LinkKex</name>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/systemrequirements</source>
        <translation>https://launcher.tavrenik.example/Kex/koKR/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/Kex/koKR/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/Kex/koKR/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/Kex/koKR/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/Kex/koKR/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/Kex/koKR/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Kex/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/Kex/koKR/launcher/parental-controls</translation>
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
        <translation>https://launcher.tavrenik.example/OV2/koKR/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/OV2/koKR/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/OV2/koKR/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/OV2/koKR/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/OV2/koKR/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/OV2/koKR/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/OV2/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/OV2/koKR/launcher/parental-controls</translation>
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
        <translation>https://launcher.tavrenik.example/Z4/koKR/launcher/systemrequirements</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/patchnotes</source>
        <translation>https://launcher.tavrenik.example/Z4/koKR/launcher/patchnotes</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/news</source>
        <translation>https://launcher.tavrenik.example/Z4/koKR/launcher/news</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/manual</source>
        <translation>https://launcher.tavrenik.example/Z4/koKR/launcher/manual</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/support</source>
        <translation>https://launcher.tavrenik.example/Z4/koKR/launcher/support</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/forum</source>
        <translation>https://launcher.tavrenik.example/Z4/koKR/launcher/forum</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/community</source>
        <translation>https://launcher.tavrenik.example/Z4/koKR/launcher/community</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/test/download</source>
        <translation>https://launcher.tavrenik.example/Z4/koKR/launcher/test/download</translation>
    </message>
    <message>
        <source>https://launcher.tavrenik.example/Z4/enUS/launcher/parental-controls</source>
        <translation>https://launcher.tavrenik.example/Z4/koKR/launcher/parental-controls</translation>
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
        <translation>시스템 메모리 1GB</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista 서비스 팩 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP 서비스 팩 3</translation>
    </message>
    <message>
        <source>1.6GHz Processor Speed</source>
        <translation>프로세서 속도 1.6GHz</translation>
    </message>
    <message>
        <source>512MB System Memory</source>
        <translation>시스템 메모리 512MB</translation>
    </message>
    <message>
        <source>World of Kelvast requires a newer operating system to run.</source>
        <translation>World of Kelvast을(를) 실행하려면 최신 운영 체제가 필요합니다.</translation>
    </message>
</context>
<context>
    <name>MinSpecOV2</name>
    <message>
        <source>2GB System Memory</source>
        <translation>시스템 메모리 2GB</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista 서비스 팩 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP 서비스 팩 3</translation>
    </message>
    <message>
        <source>2.6GHz Pentium 4 or equivalent AMD Athlon processor</source>
        <translation>2.6GHz 펜티엄 4 또는 동급 AMD 애슬론 프로세서</translation>
    </message>
    <message>
        <source>1.5GB System Memory</source>
        <translation>시스템 메모리 1.5GB</translation>
    </message>
    <message>
        <source>1GB System Memory</source>
        <translation>시스템 메모리 1GB</translation>
    </message>
    <message>
        <source>Orvalith II requires a newer operating system to run.</source>
        <translation>Orvalith II을(를) 실행하려면 최신 운영 체제가 필요합니다.</translation>
    </message>
</context>
<context>
    <name>MinSpecZ4</name>
    <message>
        <source>2GB System Memory</source>
        <translation>시스템 메모리 2GB</translation>
    </message>
    <message>
        <source>Windows Vista Service Pack 1</source>
        <translation>Windows Vista 서비스 팩 1</translation>
    </message>
    <message>
        <source>Windows XP Service Pack 3</source>
        <translation>Windows XP 서비스 팩 3</translation>
    </message>
    <message>
        <source>Pentium D 2.8GHz or AMD Athlon 64 X2 4400+</source>
        <translation>펜티엄 D 2.8GHz 또는 AMD 애슬론 64 X2 4400+</translation>
    </message>
    <message>
        <source>1.5GB System Memory</source>
        <translation>시스템 메모리 1.5GB</translation>
    </message>
    <message>
        <source>1GB System Memory</source>
        <translation>시스템 메모리 1GB</translation>
    </message>
    <message>
        <source>Morvek III requires a newer operating system to run.</source>
        <translation>Morvek III을(를) 실행하려면 최신 운영 체제가 필요합니다.</translation>
    </message>
</context>
<context>
    <name>Ostrane::MainWindow</name>
    <message>
        <source>Please run the game launcher from your game directory.</source>
        <translation>게임 폴더에서 게임 런처를 실행해 주세요.</translation>
    </message>
    <message>
        <source>Product code ( %1 ) not recognized.</source>
        <translation>제품 코드( %1 )를 인식할 수 없습니다.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>옵션</translation>
    </message>
    <message>
        <source>Reset Game Preferences</source>
        <translation>게임 설정 초기화</translation>
    </message>
    <message>
        <source>Downloader Preferences</source>
        <translation>다운로드 설정</translation>
    </message>
    <message>
        <source>Parental Controls</source>
        <translation>자녀 보호 설정</translation>
    </message>
    <message>
        <source>Download Public Test</source>
        <translation>공개 테스트 다운로드</translation>
    </message>
    <message>
        <source>Play Public Test</source>
        <translation>공개 테스트 플레이</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>Downloader Connection Info</source>
        <translation>다운로드 연결 정보</translation>
    </message>
    <message>
        <source>Community Website</source>
        <translation>커뮤니티 웹사이트</translation>
    </message>
    <message>
        <source>Forums</source>
        <translation>포럼</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>도움말</translation>
    </message>
    <message>
        <source>Technical Support</source>
        <translation>기술 지원</translation>
    </message>
    <message>
        <source>Are you sure you want to reset all game preferences?</source>
        <translation>모든 게임 설정을 초기화하시겠습니까?</translation>
    </message>
</context>
<context>
    <name>OstraneCommon</name>
    <message>
        <source>Tavrenik Launcher</source>
        <translation>Tavrenik 런처</translation>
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
        <translation> 바이트</translation>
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
