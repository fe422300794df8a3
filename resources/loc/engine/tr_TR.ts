<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>Ostrane::FlowController</name>
    <message>
        <source>Failed To Read.</source>
        <translation>Okuma başarısız.</translation>
    </message>
    <message>
        <source>Failed To Write.</source>
        <translation>Yazma başarısız.</translation>
    </message>
    <message>
        <source>Failed To Download.</source>
        <translation>İndirme başarısız.</translation>
    </message>
    <message>
        <source>File or Folder Locked.</source>
        <translation>Dosya veya klasör kilitli.</translation>
    </message>
    <message>
        <source>Failed To Set Permissions.</source>
        <translation>İzinler ayarlanamadı.</translation>
    </message>
    <message>
        <source>Failed To Create Thread.</source>
        <translation>İş parçacığı oluşturulamadı.</translation>
    </message>
    <message>
        <source>Decryption Error.</source>
        <translation>Şifre çözme hatası.</translation>
    </message>
    <message>
        <source>Source File Mismatch.</source>
        <translation>Kaynak dosya eşleşmiyor.</translation>
    </message>
    <message>
        <source>Failed to Execute.</source>
        <translation>Çalıştırma başarısız.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occurred; please restart.</source>
        <translation>Bilinmeyen bir hata ( %1 ) oluştu; lütfen yeniden başlatın.</translation>
    </message>
    <message>
        <source>If problems persist contact customer support.</source>
        <translation>Sorun devam ederse müşteri desteğiyle iletişime geçin.</translation>
    </message>
    <message>
        <source>%1 cannot be installed from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1, şu karakterlerden birini içeren bir klasörden yüklenemez: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>%1 cannot be launched from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1, şu karakterlerden birini içeren bir klasörden başlatılamaz: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>An internal error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Dahili bir hata oluştu; lütfen yeniden başlatın. Sorun devam ederse müşteri desteğiyle iletişime geçin.</translation>
    </message>
    <message>
        <source>A communication error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Bir iletişim hatası oluştu; lütfen yeniden başlatın. Sorun devam ederse müşteri desteğiyle iletişime geçin.</translation>
    </message>
    <message>
        <source>Failed to update tools.</source>
        <translation>Araçlar güncellenemedi.</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Araçlar</translation>
    </message>
    <message>
        <source>Failed to retrieve %1 properties.</source>
        <translation>%1 özellikleri alınamadı.</translation>
    </message>
    <message>
        <source>%1: Failed to resolve install data URL from %2.  Please check your internet connection.</source>
        <translation>%1: Kurulum verilerinin adresi %2 üzerinden alınamadı. Lütfen internet bağlantınızı kontrol edin.</translation>
    </message>
    <message>
        <source>The Tavrenik Launcher must be in the same folder as a Tavrenik game.</source>
        <translation>Tavrenik başlatıcısı bir Tavrenik oyunuyla aynı klasörde olmalıdır.</translation>
    </message>
    <message>
        <source>The path to the installer tome %1 has one of the following invalid characters: *&gt;&lt;|?"</source>
        <translation>Kurulum arşivinin yolu %1 şu geçersiz karakterlerden birini içeriyor: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>The disc was ejected.  We could not find: %1</source>
        <translation>Disk çıkarıldı. Bulunamadı: %1</translation>
    </message>
    <message>
        <source>You do not have permissions to read the installer tome file: %1</source>
        <translation>Kurulum arşivini okuma izniniz yok: %1</translation>
    </message>
    <message>
        <source>Missing installer tome file: %1</source>
        <translation>Kurulum arşivi eksik: %1</translation>
    </message>
    <message>
        <source>Unknown Tome Path Error( %1 )</source>
        <translation>Bilinmeyen arşiv yolu hatası ( %1 )</translation>
    </message>
    <message>
        <source>Failed to download required install data file: %1. Please check your internet configuration.</source>
        <translation>Gerekli kurulum veri dosyası indirilemedi: %1. Lütfen internet ayarlarınızı kontrol edin.</translation>
    </message>
    <message>
        <source>Unknown install setup error ( %1 ).</source>
        <translation>Bilinmeyen kurulum hazırlama hatası ( %1 ).</translation>
    </message>
    <message>
        <source>Installed game directory was not found.</source>
        <translation>Yüklü oyunun klasörü bulunamadı.</translation>
    </message>
    <message>
        <source>%1 is already running.</source>
        <translation>%1 zaten çalışıyor.</translation>
    </message>
    <message>
        <source>Game failed to launch.</source>
        <translation>Oyun başlatılamadı.</translation>
    </message>
    <message>
        <source>Game is already running.</source>
        <translation>Oyun zaten çalışıyor.</translation>
    </message>
    <message>
        <source>The game could not be uninstalled.</source>
        <translation>Oyun kaldırılamadı.</translation>
    </message>
</context>
</TS>
