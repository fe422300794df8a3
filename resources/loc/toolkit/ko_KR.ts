<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>ConnectionInfoDialog</name>
    <message>
        <source>Connection Information</source>
        <translation>연결 정보</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Couldn't get download connection information.</source>
        <translation>다운로드 연결 정보를 가져오지 못했습니다.</translation>
    </message>
    <message>
        <source>There is no download in progress.</source>
        <translation>진행 중인 다운로드가 없습니다.</translation>
    </message>
    <message>
        <source>Completed: %1 of %2 ( %3% )</source>
        <translation>완료: %2 중 %1 ( %3% )</translation>
    </message>
    <message>
        <source>Downloaded: %1</source>
        <translation>다운로드: %1</translation>
    </message>
    <message>
        <source>Download Rate: %1/s</source>
        <translation>다운로드 속도: %1/s</translation>
    </message>
    <message>
        <source>Local Address: %1</source>
        <translation>로컬 주소: %1</translation>
    </message>
    <message>
        <source>Public Address: %1</source>
        <translation>공인 주소: %1</translation>
    </message>
    <message>
        <source>P2P Downloaded: %1</source>
        <translation>P2P 다운로드: %1</translation>
    </message>
    <message>
        <source>P2P Download Rate: %1/s</source>
        <translation>P2P 속도: %1/s</translation>
    </message>
    <message>
        <source>Direct Downloaded: %1</source>
        <translation>직접 다운로드: %1</translation>
    </message>
    <message>
        <source>Direct Download Rate: %1/s</source>
        <translation>직접 속도: %1/s</translation>
    </message>
    <message>
        <source>Uploaded: %1</source>
        <translation>업로드: %1</translation>
    </message>
    <message>
        <source>Upload Rate: %1/s</source>
        <translation>업로드 속도: %1/s</translation>
    </message>
</context>
<context>
    <name>DownloaderPreferenceDialog</name>
    <message>
        <source>Downloader Preferences</source>
        <translation>다운로드 설정</translation>
    </message>
    <message>
        <source>Allow quick play regardless of network speed</source>
        <translation>네트워크 속도와 관계없이 빠른 시작 허용</translation>
    </message>
    <message>
        <source>By checking this option you can start to play more quickly and continue to download game data while you play. If you have low bandwidth your game performance may suffer.</source>
        <translation>이 옵션을 선택하면 게임을 더 빨리 시작하고, 플레이하는 동안 게임 데이터를 계속 내려받습니다. 대역폭이 낮으면 게임 성능이 떨어질 수 있습니다.</translation>
    </message>
    <message>
        <source>Enable Peer-to-Peer Transfer</source>
        <translation>P2P 전송 사용</translation>
    </message>
    <message>
        <source>In some situations, you may need to disable Peer-to-Peer Transfer.</source>
        <translation>경우에 따라 P2P 전송을 꺼야 할 수도 있습니다.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>InstallScreen</name>
    <message>
        <source>Welcome</source>
        <translation>환영합니다</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>설치</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>설명서</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>종료</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionDialog</name>
    <message>
        <source>Install Languages</source>
        <translation>설치 언어</translation>
    </message>
    <message>
        <source>Choose the languages to install:</source>
        <translation>설치할 언어를 선택하세요:</translation>
    </message>
    <message>
        <source>Please choose at least one language.</source>
        <translation>언어를 하나 이상 선택하세요.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Options</source>
        <translation>옵션</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>도움말</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>소리</translation>
    </message>
</context>
<context>
    <name>MinimumSpecificationsDialog</name>
    <message>
        <source>Unable to Install</source>
        <translation>설치할 수 없음</translation>
    </message>
    <message>
        <source>Below Minimum Specifications</source>
        <translation>최소 사양 미달</translation>
    </message>
    <message>
        <source>Required Specifications:</source>
        <translation>필요 사양:</translation>
    </message>
    <message>
        <source>More Information</source>
        <translation>자세한 정보</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>OptionsScreen</name>
    <message>
        <source>Please read the license agreement to the end.</source>
        <translation>사용권 계약을 끝까지 읽어 주세요.</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>변경</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>언어</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>동의</translation>
    </message>
</context>
<context>
    <name>ProgressScreen</name>
    <message>
        <source>Play</source>
        <translation>게임 시작</translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>Yes</source>
        <translation>예</translation>
    </message>
    <message>
        <source>No</source>
        <translation>아니요</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Play</source>
        <translation>게임 시작</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>설치</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>종료</translation>
    </message>
</context>
<context>
    <name>RelaunchDialog</name>
    <message>
        <source>Update Required</source>
        <translation>업데이트 필요</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>업데이트 가능</translation>
    </message>
    <message>
        <source>A critical update is available for the %1 launcher. Please restart the launcher to automatically apply the update.</source>
        <translation>%1 런처의 중요 업데이트가 있습니다. 런처를 다시 시작하면 업데이트가 자동으로 적용됩니다.</translation>
    </message>
    <message>
        <source>An update is available for the %1 launcher. The update will be installed automatically the next time you start the launcher.</source>
        <translation>%1 런처의 업데이트가 있습니다. 다음에 런처를 시작할 때 자동으로 설치됩니다.</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>다시 시작</translation>
    </message>
    <message>
        <source>Restart Launcher</source>
        <translation>런처 다시 시작</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>건너뛰기</translation>
    </message>
</context>
</TS>
