// Product profiles and the factory that chooses one from the product code.
#include <Tavrenik/Sys/File.h>
#include <Tavrenik/Sys/String.h>

#include "backend/ProductProfiles.h"

#include "backend/Game.h"
#include "backend/ProductLinks.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QResource>
#include <QStandardPaths>

#include <cstdlib>

namespace Ostrane
{
namespace
{

// Product codes and file names are folded for ASCII only, whatever the locale.
std::string ToLowerAscii(std::string text)
{
    for (char& c : text)
        c = Tavrenik::String::ToLowerAscii(c);
    return text;
}

// How one product names its links: the translation context, the product
// folder on the web site and the video-driver rules file on the version server.
struct LinkSet
{
    const char* context;
    const char* productFolder;
    const char* videoRulesPath;
    bool hasPatchNotesAndNews;
};

constexpr LinkSet k_linksOV2{"LinkOV2", "/OV2/enUS/launcher/", "/update/ov2-video-enUS.txt", false};
constexpr LinkSet k_linksZ4{"LinkZ4", "/Z4/enUS/launcher/", "/update/z4-video-enUS.txt", true};
constexpr LinkSet k_linksKex{"LinkKex", "/Kex/enUS/launcher/", "/update/Kex-video-enUS.txt", false};

QString ProductLink(const LinkSet& set, int index)
{
    static const char* const k_webPages[] = {
        "systemrequirements", "patchnotes",       "news", "manual", "support", "forum", "community",
        "test/download",      "parental-controls"};
    std::string source;
    if (index >= 0 && index <= 8)
    {
        if ((index == 1 || index == 2) && !set.hasPatchNotesAndNews)
            return QString();
        source = std::string(Links::k_webRedirectBase) + set.productFolder + k_webPages[index];
    }
    else if (index == 9)
        source = std::string(Links::k_versionServerBase) + set.videoRulesPath;
    else if (index == 10)
        source = std::string(Links::k_supportServerBase) + "/support/index.xml";
    else
        return QString();
    return QCoreApplication::translate(set.context, source.c_str());
}

// The minimum-requirement texts of one product, by the agent's keys.
struct MinSpecEntry
{
    const char* key;
    const char* text;
};

QString MinSpec(const char* context, const MinSpecEntry* table, size_t count, const QString& key)
{
    const std::string wanted = key.toStdString();
    for (size_t i = 0; i < count; ++i)
        if (wanted == table[i].key)
            return QCoreApplication::translate(context, table[i].text);
    return key;
}

constexpr MinSpecEntry k_minSpecOV2[] = {
    {"MacOSXRequiredMemory", "2GB System Memory"},
    {"WindowsVistaRequiredSP", "Windows Vista Service Pack 1"},
    {"WindowsXPRequiredSP", "Windows XP Service Pack 3"},
    {"WindowsRequiredProcessor", "2.6GHz Pentium 4 or equivalent AMD Athlon processor"},
    {"WindowsVistaRequiredMemory", "1.5GB System Memory"},
    {"WindowsXPRequiredMemory", "1GB System Memory"},
    {"NewerOperatingSystem", "Orvalith II requires a newer operating system to run."},
};
constexpr MinSpecEntry k_minSpecZ4[] = {
    {"MacOSXRequiredMemory", "2GB System Memory"},
    {"WindowsVistaRequiredSP", "Windows Vista Service Pack 1"},
    {"WindowsXPRequiredSP", "Windows XP Service Pack 3"},
    {"WindowsRequiredProcessor", "Pentium D 2.8GHz or AMD Athlon 64 X2 4400+"},
    {"WindowsVistaRequiredMemory", "1.5GB System Memory"},
    {"WindowsXPRequiredMemory", "1GB System Memory"},
    {"NewerOperatingSystem", "Morvek III requires a newer operating system to run."},
};
constexpr MinSpecEntry k_minSpecKex[] = {
    {"MacOSXRequiredMemory", "1GB System Memory"},
    {"WindowsVistaRequiredSP", "Windows Vista Service Pack 1"},
    {"WindowsXPRequiredSP", "Windows XP Service Pack 3"},
    {"WindowsRequiredProcessor", "1.6GHz Processor Speed"},
    {"WindowsVistaRequiredMemory", "1GB System Memory"},
    {"WindowsXPRequiredMemory", "512MB System Memory"},
    {"NewerOperatingSystem", "World of Kelvast requires a newer operating system to run."},
};

// ":name" is also looked up under the product's folder of the compiled-in
// skin. Only the resource search path does that; Qt 5.15 marks it deprecated.
void AddResourceSearchPath(const char* folder)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    QResource::addSearchPath(QString::fromLatin1(folder));
#pragma GCC diagnostic pop
}

ProductCodeFailureHook& FailureHook()
{
    static ProductCodeFailureHook hook = &DefaultProductCodeFailure;
    return hook;
}

} // namespace

// ---- base profile ----

BaseProductSpecific::BaseProductSpecific(int productId)
    : m_title(QStringLiteral("Unknown product title name")), m_productId(productId)
{
}

BaseProductSpecific::~BaseProductSpecific() = default;

QString BaseProductSpecific::title() const
{
    return m_title;
}
QString BaseProductSpecific::styleSheet() const
{
    return m_styleSheet;
}
int BaseProductSpecific::productId() const
{
    return m_productId;
}
QString BaseProductSpecific::link(int) const
{
    return QString();
}
QString BaseProductSpecific::minSpecText(const QString&) const
{
    return QString();
}
std::string BaseProductSpecific::installDataBlobName(const std::string&) const
{
    return std::string();
}
std::string BaseProductSpecific::shortCode() const
{
    return std::string();
}
bool BaseProductSpecific::deleteGamePreferences() const
{
    return true;
}
bool BaseProductSpecific::isBeta() const
{
    return false;
}
std::string BaseProductSpecific::externalResourcesFile() const
{
    return "external_resources.rcc";
}
int BaseProductSpecific::iconResourceId() const
{
    return 500;
}

bool BaseProductSpecific::registerFonts() const
{
    for (const std::string& font : m_fonts)
        if (QFontDatabase::addApplicationFont(QString::fromStdString(font)) == -1)
            return false;
    return true;
}

// ---- second product ----

ProductSpecific_OV2::ProductSpecific_OV2() : BaseProductSpecific(0)
{
    m_title = QCoreApplication::translate("ProductOV2", "Orvalith II");
    m_fonts = {":EurostileExt-Med.ttf", ":Eurostile-Reg.otf"};
    AddResourceSearchPath("/ov2");
}

QString ProductSpecific_OV2::link(int index) const
{
    return ProductLink(k_linksOV2, index);
}
QString ProductSpecific_OV2::minSpecText(const QString& key) const
{
    return MinSpec("MinSpecOV2", k_minSpecOV2, std::size(k_minSpecOV2), key);
}
std::string ProductSpecific_OV2::installDataBlobName(const std::string& locale) const
{
    return ToLowerAscii("o2_" + locale + "_" + "win" + ".blob");
}
std::string ProductSpecific_OV2::shortCode() const
{
    return "bo2";
}
int ProductSpecific_OV2::iconResourceId() const
{
    return 502;
}

// ---- first product ----

ProductSpecific_Z4::ProductSpecific_Z4() : ProductSpecific_Z4(2) {}

ProductSpecific_Z4::ProductSpecific_Z4(int productId) : BaseProductSpecific(productId)
{
    m_title = QCoreApplication::translate("ProductZ4", "Morvek III");
    m_fonts = {":ExocetTavrenikOT-Medium", ":Sylfaen"};
    m_styleSheet =
        QStringLiteral("QCheckBox::indicator { height: 20px; width: 20px; margin: -6px 0px 0px 0px;}"
                       "QCheckBox { margin: 5px 0px 0px 0px; padding: -5px -7px 5px 7px; }");
    AddResourceSearchPath("/z4");
}

QString ProductSpecific_Z4::link(int index) const
{
    return ProductLink(k_linksZ4, index);
}
QString ProductSpecific_Z4::minSpecText(const QString& key) const
{
    return MinSpec("MinSpecZ4", k_minSpecZ4, std::size(k_minSpecZ4), key);
}

std::string ProductSpecific_Z4::installDataBlobName(const std::string&) const
{
    const std::string code = GameRegistry::GetCurrentGameName();
    Game* game = GameRegistry::GameByName(code);
    const bool disk = game && game->diskInstall;
    return ToLowerAscii(code + "_" + (disk ? "disk_" : "web_") + "win" + ".blob");
}

std::string ProductSpecific_Z4::shortCode() const
{
    return "bz4";
}
int ProductSpecific_Z4::iconResourceId() const
{
    return 501;
}

bool ProductSpecific_Z4::deleteGamePreferences() const
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QByteArray folder = documents.toUtf8();
    static constexpr char k_relative[] = "/Morvek III/Z4Prefs.txt";
    char gameFolder[261];
    char path[261];
    // A folder whose file path would not fit the buffer names no file of ours.
    if (folder.isEmpty() || static_cast<size_t>(folder.size()) + sizeof(k_relative) > sizeof(path))
        return false;
    Tavrenik::Path::Join(gameFolder, sizeof(gameFolder), folder.constData(), "Morvek III");
    Tavrenik::Path::Join(path, sizeof(path), gameFolder, "Z4Prefs.txt");
    Tavrenik::File::Delete(path);
    return true;
}

ProductSpecific_Z4_BETA::ProductSpecific_Z4_BETA() : ProductSpecific_Z4(1)
{
    m_title = QCoreApplication::translate("ProductZ4", "Morvek III Beta");
}

bool ProductSpecific_Z4_BETA::isBeta() const
{
    return true;
}

// ---- third product ----

ProductSpecific_KEX::ProductSpecific_KEX() : BaseProductSpecific(3)
{
    m_title = QCoreApplication::translate("ProductKex", "World of Kelvast");
    m_fonts = {":Myriad Pro", ":Myriad Pro Bold", ":Veyrance"};
    AddResourceSearchPath("/kex");
}

QString ProductSpecific_KEX::link(int index) const
{
    return ProductLink(k_linksKex, index);
}
QString ProductSpecific_KEX::minSpecText(const QString& key) const
{
    return MinSpec("MinSpecKex", k_minSpecKex, std::size(k_minSpecKex), key);
}
std::string ProductSpecific_KEX::installDataBlobName(const std::string&) const
{
    return ToLowerAscii(std::string("kex_") + "win" + ".blob");
}
std::string ProductSpecific_KEX::shortCode() const
{
    return "bkex";
}
int ProductSpecific_KEX::iconResourceId() const
{
    return 503;
}

// ---- factory ----

int ProductIdFromCode(const std::string& productCode)
{
    if (productCode.empty())
        return 4;
    const std::string code = ToLowerAscii(productCode);
    if (code.find("morvek3_beta") != std::string::npos)
        return 1;
    if (code.find("morvek3") != std::string::npos)
        return 2;
    return 4;
}

BaseProductSpecific* CreateProductSpecific(const std::string& productCode)
{
    switch (ProductIdFromCode(productCode))
    {
        case 0:
            return new ProductSpecific_OV2();
        case 1:
            return new ProductSpecific_Z4_BETA();
        case 2:
            return new ProductSpecific_Z4();
        case 3:
            return new ProductSpecific_KEX();
        default:
            break;
    }
    const QString text =
        productCode.empty()
            ? QCoreApplication::translate("Ostrane::MainWindow",
                                          "Please run the game launcher from your game directory.")
            : QCoreApplication::translate("Ostrane::MainWindow", "Product code ( %1 ) not recognized.")
                  .arg(QString::fromUtf8(productCode.c_str()));
    FailureHook()(text);
    return nullptr;
}

ProductCodeFailureHook SetProductCodeFailureHook(ProductCodeFailureHook hook)
{
    ProductCodeFailureHook previous = FailureHook();
    FailureHook() = hook ? std::move(hook) : ProductCodeFailureHook(&DefaultProductCodeFailure);
    return previous;
}

void DefaultProductCodeFailure(const QString& text)
{
    // The code comes from the command line: show it as plain text, never markup.
    QMessageBox box(QMessageBox::Warning, QString(), text);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    std::exit(0);
}

} // namespace Ostrane
