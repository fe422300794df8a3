<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>ConnectionInfoDialog</name>
    <message>
        <source>Connection Information</source>
        <translation>Bağlantı Bilgileri</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Couldn't get download connection information.</source>
        <translation>İndirme bağlantı bilgileri alınamadı.</translation>
    </message>
    <message>
        <source>There is no download in progress.</source>
        <translation>Devam eden indirme yok.</translation>
    </message>
    <message>
        <source>Completed: %1 of %2 ( %3% )</source>
        <translation>Tamamlanan: %1 / %2 ( %%3 )</translation>
    </message>
    <message>
        <source>Downloaded: %1</source>
        <translation>İndirilen: %1</translation>
    </message>
    <message>
        <source>Download Rate: %1/s</source>
        <translation>İndirme hızı: %1/sn</translation>
    </message>
    <message>
        <source>Local Address: %1</source>
        <translation>Yerel adres: %1</translation>
    </message>
    <message>
        <source>Public Address: %1</source>
        <translation>Genel adres: %1</translation>
    </message>
    <message>
        <source>P2P Downloaded: %1</source>
        <translation>P2P indirilen: %1</translation>
    </message>
    <message>
        <source>P2P Download Rate: %1/s</source>
        <translation>P2P hızı: %1/sn</translation>
    </message>
    <message>
        <source>Direct Downloaded: %1</source>
        <translation>Doğrudan: %1</translation>
    </message>
    <message>
        <source>Direct Download Rate: %1/s</source>
        <translation>Doğrudan hız: %1/sn</translation>
    </message>
    <message>
        <source>Uploaded: %1</source>
        <translation>Yüklenen: %1</translation>
    </message>
    <message>
        <source>Upload Rate: %1/s</source>
        <translation>Yükleme hızı: %1/sn</translation>
    </message>
</context>
<context>
    <name>DownloaderPreferenceDialog</name>
    <message>
        <source>Downloader Preferences</source>
        <translation>İndirme Tercihleri</translation>
    </message>
    <message>
        <source>Allow quick play regardless of network speed</source>
        <translation>Ağ hızına bakmadan hızlı oyna</translation>
    </message>
    <message>
        <source>By checking this option you can start to play more quickly and continue to download game data while you play. If you have low bandwidth your game performance may suffer.</source>
        <translation>Bu seçenekle oyuna daha erken başlarsınız; oyun verileri siz oynarken inmeye devam eder. Bant genişliği düşükse oyun performansı düşebilir.</translation>
    </message>
    <message>
        <source>Enable Peer-to-Peer Transfer</source>
        <translation>Eşler Arası Aktarım</translation>
    </message>
    <message>
        <source>In some situations, you may need to disable Peer-to-Peer Transfer.</source>
        <translation>Bazı durumlarda eşler arası aktarımı kapatmanız gerekebilir.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
</context>
<context>
    <name>InstallScreen</name>
    <message>
        <source>Welcome</source>
        <translation>Hoş geldiniz</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Yükle</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Kılavuz</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Çıkış</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionDialog</name>
    <message>
        <source>Install Languages</source>
        <translation>Diller</translation>
    </message>
    <message>
        <source>Choose the languages to install:</source>
        <translation>Yüklenecek dilleri seçin:</translation>
    </message>
    <message>
        <source>Please choose at least one language.</source>
        <translation>Lütfen en az bir dil seçin.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Options</source>
        <translation>Seçenekler</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Bilgi</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Yardım</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Ses</translation>
    </message>
</context>
<context>
    <name>MinimumSpecificationsDialog</name>
    <message>
        <source>Unable to Install</source>
        <translation>Yüklenemiyor</translation>
    </message>
    <message>
        <source>Below Minimum Specifications</source>
        <translation>Asgari Gereksinimlerin Altında</translation>
    </message>
    <message>
        <source>Required Specifications:</source>
        <translation>Gereksinimler:</translation>
    </message>
    <message>
        <source>More Information</source>
        <translation>Daha Fazla</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Tamam</translation>
    </message>
</context>
<context>
    <name>OptionsScreen</name>
    <message>
        <source>Please read the license agreement to the end.</source>
        <translation>Lütfen lisans sözleşmesini sonuna kadar okuyun.</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Değiştir</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Diller</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>Kabul Et</translation>
    </message>
</context>
<context>
    <name>ProgressScreen</name>
    <message>
        <source>Play</source>
        <translation>Oyna</translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>Yes</source>
        <translation>Evet</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Hayır</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Play</source>
        <translation>Oyna</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Yükle</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Çıkış</translation>
    </message>
</context>
<context>
    <name>RelaunchDialog</name>
    <message>
        <source>Update Required</source>
        <translation>Güncelleme Gerekli</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>Güncelleme Var</translation>
    </message>
    <message>
        <source>A critical update is available for the %1 launcher. Please restart the launcher to automatically apply the update.</source>
        <translation>%1 başlatıcısı için kritik bir güncelleme var. Güncellemenin otomatik uygulanması için başlatıcıyı yeniden başlatın.</translation>
    </message>
    <message>
        <source>An update is available for the %1 launcher. The update will be installed automatically the next time you start the launcher.</source>
        <translation>%1 başlatıcısı için bir güncelleme var. Başlatıcıyı bir dahaki açışınızda otomatik olarak yüklenecek.</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Yeniden Başlat</translation>
    </message>
    <message>
        <source>Restart Launcher</source>
        <translation>Yeniden Başlat</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Atla</translation>
    </message>
</context>
</TS>
