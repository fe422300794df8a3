<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>OptionsScreen</name>
    <message>
        <source>You must scroll to the end of the agreement to continue.</source>
        <translation>계속하려면 계약서를 끝까지 스크롤하세요.</translation>
    </message>
    <message>
        <source>Install Folder</source>
        <translation>설치 폴더</translation>
    </message>
    <message>
        <source>%1 required</source>
        <translation>%1 필요</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>폴더 선택</translation>
    </message>
    <message>
        <source>There is already a folder named %1 in this location.  The existing folder will be replaced and any files in it will be deleted.  Is this ok?</source>
        <translation>이 위치에 %1 폴더가 이미 있습니다.  기존 폴더를 교체하며 그 안의 파일은 모두 삭제됩니다.  계속하시겠습니까?</translation>
    </message>
    <message>
        <source>Could not install.</source>
        <translation>설치할 수 없습니다.</translation>
    </message>
    <message>
        <source>Please choose another location.</source>
        <translation>다른 위치를 선택하세요.</translation>
    </message>
    <message>
        <source>The selected folder is invalid.</source>
        <translation>선택한 폴더가 올바르지 않습니다.</translation>
    </message>
    <message>
        <source>There is not enough space on the chosen disk.</source>
        <translation>선택한 디스크의 공간이 부족합니다.</translation>
    </message>
    <message>
        <source>Disk ejected. Please reinsert disk.</source>
        <translation>디스크가 꺼내졌습니다. 다시 넣어 주세요.</translation>
    </message>
    <message>
        <source>No network was detected.</source>
        <translation>네트워크를 찾을 수 없습니다.</translation>
    </message>
    <message>
        <source>The selected folder is owned by the Operating System.</source>
        <translation>선택한 폴더는 운영 체제 소유입니다.</translation>
    </message>
    <message>
        <source>User does not have permission to write to the selected folder.</source>
        <translation>선택한 폴더에 쓸 권한이 없습니다.</translation>
    </message>
    <message>
        <source>Invalid installation options. Please try again.</source>
        <translation>설치 옵션이 올바르지 않습니다. 다시 시도하세요.</translation>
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
        <translation>준비</translation>
    </message>
    <message>
        <source>PLAYABLE</source>
        <translation>플레이 가능</translation>
    </message>
    <message>
        <source>OPTIMAL</source>
        <translation>최적</translation>
    </message>
    <message>
        <source>Game is up to date</source>
        <translation>게임이 최신 상태입니다</translation>
    </message>
    <message>
        <source>UPDATING FILES</source>
        <translation>파일 업데이트 중</translation>
    </message>
    <message>
        <source>TOTAL DOWNLOAD REMAINING</source>
        <translation>남은 다운로드</translation>
    </message>
    <message>
        <source>Install not complete.  Are you sure you wish to cancel?</source>
        <translation>설치가 끝나지 않았습니다.  정말 취소하시겠습니까?</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>설치 중...</translation>
    </message>
    <message>
        <source>Install complete</source>
        <translation>설치 완료</translation>
    </message>
    <message>
        <source>Canceling...</source>
        <translation>취소 중...</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>초기화 중...</translation>
    </message>
    <message>
        <source>Launching...</source>
        <translation>실행 중...</translation>
    </message>
    <message>
        <source>Recalibrating...</source>
        <translation>다시 계산 중...</translation>
    </message>
    <message>
        <source>Updating %1 ( %2% )</source>
        <translation>%1 업데이트 중 ( %2% )</translation>
    </message>
    <message>
        <source>There is not enough disk space to continue. Please free up space to continue.</source>
        <translation>디스크 공간이 부족합니다. 계속하려면 공간을 확보하세요.</translation>
    </message>
    <message>
        <source>The installation disk has been ejected. Please reinsert the disk to continue.</source>
        <translation>설치 디스크가 꺼내졌습니다. 계속하려면 다시 넣어 주세요.</translation>
    </message>
    <message>
        <source>The network has been disconnected. Please reconnect to continue.</source>
        <translation>네트워크 연결이 끊겼습니다. 계속하려면 다시 연결하세요.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occured when attempting to download data.</source>
        <translation>데이터를 내려받는 중 알 수 없는 오류( %1 )가 발생했습니다.</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Welcome back</source>
        <translation>다시 오신 것을 환영합니다</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>설명서</translation>
    </message>
</context>
</TS>
