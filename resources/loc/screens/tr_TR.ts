<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>OptionsScreen</name>
    <message>
        <source>You must scroll to the end of the agreement to continue.</source>
        <translation>Devam etmek için sözleşmeyi sonuna kadar kaydırın.</translation>
    </message>
    <message>
        <source>Install Folder</source>
        <translation>Klasör</translation>
    </message>
    <message>
        <source>%1 required</source>
        <translation>%1 gerekli</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Bir Klasör Seçin</translation>
    </message>
    <message>
        <source>There is already a folder named %1 in this location.  The existing folder will be replaced and any files in it will be deleted.  Is this ok?</source>
        <translation>Bu konumda %1 adlı bir klasör zaten var.  Klasör değiştirilecek ve içindeki tüm dosyalar silinecek.  Onaylıyor musunuz?</translation>
    </message>
    <message>
        <source>Could not install.</source>
        <translation>Yüklenemedi.</translation>
    </message>
    <message>
        <source>Please choose another location.</source>
        <translation>Lütfen başka bir konum seçin.</translation>
    </message>
    <message>
        <source>The selected folder is invalid.</source>
        <translation>Seçilen klasör geçersiz.</translation>
    </message>
    <message>
        <source>There is not enough space on the chosen disk.</source>
        <translation>Seçilen diskte yeterli alan yok.</translation>
    </message>
    <message>
        <source>Disk ejected. Please reinsert disk.</source>
        <translation>Disk çıkarıldı. Lütfen yeniden takın.</translation>
    </message>
    <message>
        <source>No network was detected.</source>
        <translation>Ağ algılanmadı.</translation>
    </message>
    <message>
        <source>The selected folder is owned by the Operating System.</source>
        <translation>Seçilen klasör işletim sistemine ait.</translation>
    </message>
    <message>
        <source>User does not have permission to write to the selected folder.</source>
        <translation>Seçilen klasöre yazma izniniz yok.</translation>
    </message>
    <message>
        <source>Invalid installation options. Please try again.</source>
        <translation>Geçersiz yükleme seçenekleri. Lütfen tekrar deneyin.</translation>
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
        <translation>KURULUM</translation>
    </message>
    <message>
        <source>PLAYABLE</source>
        <translation>OYNANABİLİR</translation>
    </message>
    <message>
        <source>OPTIMAL</source>
        <translation>OPTİMUM</translation>
    </message>
    <message>
        <source>Game is up to date</source>
        <translation>Oyun güncel</translation>
    </message>
    <message>
        <source>UPDATING FILES</source>
        <translation>DOSYALAR GÜNCELLENİYOR</translation>
    </message>
    <message>
        <source>TOTAL DOWNLOAD REMAINING</source>
        <translation>KALAN İNDİRME</translation>
    </message>
    <message>
        <source>Install not complete.  Are you sure you wish to cancel?</source>
        <translation>Yükleme tamamlanmadı.  İptal etmek istediğinizden emin misiniz?</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Yükleniyor...</translation>
    </message>
    <message>
        <source>Install complete</source>
        <translation>Yükleme tamamlandı</translation>
    </message>
    <message>
        <source>Canceling...</source>
        <translation>İptal ediliyor...</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>Başlatılıyor...</translation>
    </message>
    <message>
        <source>Launching...</source>
        <translation>Başlatılıyor...</translation>
    </message>
    <message>
        <source>Recalibrating...</source>
        <translation>Yeniden hesaplanıyor...</translation>
    </message>
    <message>
        <source>Updating %1 ( %2% )</source>
        <translation>%1 güncelleniyor ( %2% )</translation>
    </message>
    <message>
        <source>There is not enough disk space to continue. Please free up space to continue.</source>
        <translation>Yeterli disk alanı yok. Devam etmek için yer açın.</translation>
    </message>
    <message>
        <source>The installation disk has been ejected. Please reinsert the disk to continue.</source>
        <translation>Yükleme diski çıkarıldı. Devam etmek için yeniden takın.</translation>
    </message>
    <message>
        <source>The network has been disconnected. Please reconnect to continue.</source>
        <translation>Ağ bağlantısı kesildi. Devam etmek için yeniden bağlanın.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occured when attempting to download data.</source>
        <translation>Veriler indirilirken bilinmeyen bir hata ( %1 ) oluştu.</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Welcome back</source>
        <translation>Tekrar hoş geldiniz</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Kılavuz</translation>
    </message>
</context>
</TS>
