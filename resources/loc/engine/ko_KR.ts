<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>Ostrane::FlowController</name>
    <message>
        <source>Failed To Read.</source>
        <translation>읽기에 실패했습니다.</translation>
    </message>
    <message>
        <source>Failed To Write.</source>
        <translation>쓰기에 실패했습니다.</translation>
    </message>
    <message>
        <source>Failed To Download.</source>
        <translation>다운로드에 실패했습니다.</translation>
    </message>
    <message>
        <source>File or Folder Locked.</source>
        <translation>파일 또는 폴더가 잠겨 있습니다.</translation>
    </message>
    <message>
        <source>Failed To Set Permissions.</source>
        <translation>권한을 설정하지 못했습니다.</translation>
    </message>
    <message>
        <source>Failed To Create Thread.</source>
        <translation>스레드를 만들지 못했습니다.</translation>
    </message>
    <message>
        <source>Decryption Error.</source>
        <translation>복호화 오류입니다.</translation>
    </message>
    <message>
        <source>Source File Mismatch.</source>
        <translation>원본 파일이 일치하지 않습니다.</translation>
    </message>
    <message>
        <source>Failed to Execute.</source>
        <translation>실행에 실패했습니다.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occurred; please restart.</source>
        <translation>알 수 없는 오류( %1 )가 발생했습니다. 다시 시작해 주십시오.</translation>
    </message>
    <message>
        <source>If problems persist contact customer support.</source>
        <translation>문제가 계속되면 고객 지원에 문의해 주십시오.</translation>
    </message>
    <message>
        <source>%1 cannot be installed from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1은(는) 다음 문자 중 하나가 포함된 폴더에서 설치할 수 없습니다: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>%1 cannot be launched from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1은(는) 다음 문자 중 하나가 포함된 폴더에서 실행할 수 없습니다: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>An internal error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>내부 오류가 발생했습니다. 다시 시작해 주십시오. 문제가 계속되면 고객 지원에 문의해 주십시오.</translation>
    </message>
    <message>
        <source>A communication error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>통신 오류가 발생했습니다. 다시 시작해 주십시오. 문제가 계속되면 고객 지원에 문의해 주십시오.</translation>
    </message>
    <message>
        <source>Failed to update tools.</source>
        <translation>도구를 업데이트하지 못했습니다.</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>도구</translation>
    </message>
    <message>
        <source>Failed to retrieve %1 properties.</source>
        <translation>%1 속성을 가져오지 못했습니다.</translation>
    </message>
    <message>
        <source>%1: Failed to resolve install data URL from %2.  Please check your internet connection.</source>
        <translation>%1: %2에서 설치 데이터 주소를 확인하지 못했습니다. 인터넷 연결을 확인해 주십시오.</translation>
    </message>
    <message>
        <source>The Tavrenik Launcher must be in the same folder as a Tavrenik game.</source>
        <translation>Tavrenik 런처는 Tavrenik 게임과 같은 폴더에 있어야 합니다.</translation>
    </message>
    <message>
        <source>The path to the installer tome %1 has one of the following invalid characters: *&gt;&lt;|?"</source>
        <translation>설치 아카이브 경로 %1에 다음 잘못된 문자 중 하나가 있습니다: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>The disc was ejected.  We could not find: %1</source>
        <translation>디스크가 꺼내졌습니다. 찾을 수 없음: %1</translation>
    </message>
    <message>
        <source>You do not have permissions to read the installer tome file: %1</source>
        <translation>설치 아카이브 파일을 읽을 권한이 없습니다: %1</translation>
    </message>
    <message>
        <source>Missing installer tome file: %1</source>
        <translation>설치 아카이브 파일이 없습니다: %1</translation>
    </message>
    <message>
        <source>Unknown Tome Path Error( %1 )</source>
        <translation>알 수 없는 아카이브 경로 오류( %1 )</translation>
    </message>
    <message>
        <source>Failed to download required install data file: %1. Please check your internet configuration.</source>
        <translation>필요한 설치 데이터 파일을 다운로드하지 못했습니다: %1. 인터넷 설정을 확인해 주십시오.</translation>
    </message>
    <message>
        <source>Unknown install setup error ( %1 ).</source>
        <translation>알 수 없는 설치 준비 오류( %1 ).</translation>
    </message>
    <message>
        <source>Installed game directory was not found.</source>
        <translation>설치된 게임 폴더를 찾을 수 없습니다.</translation>
    </message>
    <message>
        <source>%1 is already running.</source>
        <translation>%1이(가) 이미 실행 중입니다.</translation>
    </message>
    <message>
        <source>Game failed to launch.</source>
        <translation>게임을 실행하지 못했습니다.</translation>
    </message>
    <message>
        <source>Game is already running.</source>
        <translation>게임이 이미 실행 중입니다.</translation>
    </message>
    <message>
        <source>The game could not be uninstalled.</source>
        <translation>게임을 제거하지 못했습니다.</translation>
    </message>
</context>
</TS>
