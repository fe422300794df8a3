// Product profiles, the factory and its failure hook, and the game registry.
#include "backend/Game.h"
#include "backend/ProductProfiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTranslator>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <type_traits>

namespace fs = std::filesystem;
using namespace Ostrane;

namespace
{

struct HookRecorder
{
    static inline QStringList texts;
    static void Record(const QString& text) { texts << text; }
};

class ProductFactory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HookRecorder::texts.clear();
        m_previous = SetProductCodeFailureHook(&HookRecorder::Record);
    }
    void TearDown() override { SetProductCodeFailureHook(m_previous); }
    ProductCodeFailureHook m_previous;
};

} // namespace

TEST(ProductProfile, IsDeletedThroughTheBaseSafely)
{
    static_assert(std::has_virtual_destructor_v<BaseProductSpecific>);
    std::unique_ptr<BaseProductSpecific> profile(new ProductSpecific_Z4_BETA());
    EXPECT_TRUE(profile->isBeta());
}

TEST_F(ProductFactory, CodesChooseTheirProfileOrReachTheHook)
{
    struct Case
    {
        const char* code;
        int id;
        const char* hookText;
    };
    const Case cases[] = {
        {"morvek3enus", 2, nullptr},
        {"MORVEK3ENUS", 2, nullptr},
        {"xxMorVek3yy", 2, nullptr},
        {"morvek3_betaenus", 1, nullptr},
        {"MORVEK3_BETAdeDE", 1, nullptr},
        {"morvek3beta", 2, nullptr},
        {"", 4, "Please run the game launcher from your game directory."},
        {"orvalith2", 4, "Product code ( orvalith2 ) not recognized."},
        {"<b>bold</b>", 4, "Product code ( <b>bold</b> ) not recognized."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        HookRecorder::texts.clear();
        EXPECT_EQ(ProductIdFromCode(c.code), c.id);
        std::unique_ptr<BaseProductSpecific> profile(CreateProductSpecific(c.code));
        if (c.hookText)
        {
            EXPECT_EQ(profile, nullptr);
            ASSERT_EQ(HookRecorder::texts.size(), 1);
            EXPECT_EQ(HookRecorder::texts[0], QString::fromUtf8(c.hookText));
        }
        else
        {
            ASSERT_NE(profile, nullptr);
            EXPECT_TRUE(HookRecorder::texts.isEmpty());
            EXPECT_EQ(profile->productId(), c.id);
            EXPECT_EQ(profile->isBeta(), c.id == 1);
            EXPECT_EQ(profile->shortCode(), "bz4");
            EXPECT_EQ(profile->iconResourceId(), 501);
            EXPECT_EQ(profile->title(), c.id == 1 ? "Morvek III Beta" : "Morvek III");
        }
    }
}

TEST(ProductFactoryDefault, ShowsTheCodeAsPlainTextThenExitsWithZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTimer::singleShot(
                50,
                []
                {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (!box)
                        std::_Exit(3);
                    std::fprintf(stderr, "[%s] plain=%d warning=%d\n", box->text().toUtf8().constData(),
                                 box->textFormat() == Qt::PlainText, box->icon() == QMessageBox::Warning);
                    box->close();
                });
            CreateProductSpecific("<i>x</i>");
            std::_Exit(4); // never reached: the default ends the process
        },
        ::testing::ExitedWithCode(0),
        "\\[Product code \\( <i>x</i> \\) not recognized\\.\\] plain=1 warning=1");
}

TEST(ProductLinks, IndexesAndProducts)
{
    ProductSpecific_Z4 z4;
    ProductSpecific_OV2 ov2;
    ProductSpecific_KEX kex;
    for (int index = 0; index <= 10; ++index)
        EXPECT_FALSE(z4.link(index).isEmpty()) << index;
    for (BaseProductSpecific* other :
         {static_cast<BaseProductSpecific*>(&ov2), static_cast<BaseProductSpecific*>(&kex)})
    {
        EXPECT_TRUE(other->link(1).isEmpty());
        EXPECT_TRUE(other->link(2).isEmpty());
        for (int index : {0, 3, 4, 5, 6, 7, 8, 9, 10})
            EXPECT_FALSE(other->link(index).isEmpty()) << index;
    }
    for (BaseProductSpecific* p :
         {static_cast<BaseProductSpecific*>(&z4), static_cast<BaseProductSpecific*>(&ov2),
          static_cast<BaseProductSpecific*>(&kex)})
    {
        EXPECT_TRUE(p->link(11).isEmpty());
        EXPECT_TRUE(p->link(-1).isEmpty());
        EXPECT_TRUE(p->link(10).endsWith("/support/index.xml"));
    }
    EXPECT_TRUE(z4.link(1).endsWith("/Z4/enUS/launcher/patchnotes"));
    EXPECT_TRUE(z4.link(7).endsWith("/Z4/enUS/launcher/test/download"));
    EXPECT_TRUE(z4.link(9).endsWith("/update/z4-video-enUS.txt"));
    EXPECT_TRUE(ov2.link(9).endsWith("/update/ov2-video-enUS.txt"));
    EXPECT_TRUE(kex.link(8).endsWith("/Kex/enUS/launcher/parental-controls"));
}

// The mechanism, not the wording: every locale's catalogue is compiled in
// and loads, the per-locale links carry their locale, and the texts come from
// the installed catalogue (its translation, or the source text where it has
// none yet).
TEST(ProductTranslations, EveryLocaleIsCompiledInAndGivesItsAddresses)
{
    for (const char* locale : {"de_DE", "en_GB", "en_SG", "en_US", "es_ES", "es_MX", "fr_FR", "it_IT",
                               "ko_KR", "pl_PL", "pt_BR", "ru_RU", "tr_TR", "zh_CN", "zh_TW"})
    {
        SCOPED_TRACE(locale);
        QTranslator translator;
        ASSERT_TRUE(translator.load(QString::fromLatin1(locale), QStringLiteral(":/loc")));
        EXPECT_FALSE(translator.isEmpty());
        QCoreApplication::installTranslator(&translator);
        const QString four = QString::fromLatin1(locale).remove('_');
        ProductSpecific_Z4 z4;
        EXPECT_TRUE(z4.link(0).endsWith("/Z4/" + four + "/launcher/systemrequirements"))
            << z4.link(0).toStdString();
        EXPECT_TRUE(z4.link(9).endsWith("/update/z4-video-enUS.txt"));
        const char* source = "Morvek III requires a newer operating system to run.";
        QString expected = translator.translate("MinSpecZ4", source);
        if (expected.isEmpty())
            expected = QString::fromLatin1(source);
        EXPECT_EQ(z4.minSpecText("NewerOperatingSystem"), expected);
        QCoreApplication::removeTranslator(&translator);
    }
    QTranslator missing;
    EXPECT_FALSE(missing.load(QStringLiteral("xx_XX"), QStringLiteral(":/loc")));
}

TEST(ProductTexts, MinimumSpecificationsAndStyle)
{
    ProductSpecific_Z4 z4;
    ProductSpecific_KEX kex;
    EXPECT_EQ(z4.minSpecText("WindowsRequiredProcessor"), "Pentium D 2.8GHz or AMD Athlon 64 X2 4400+");
    EXPECT_EQ(kex.minSpecText("WindowsXPRequiredMemory"), "512MB System Memory");
    EXPECT_EQ(z4.minSpecText("SomethingTheAgentInvented"), "SomethingTheAgentInvented");
    EXPECT_TRUE(z4.styleSheet().startsWith("QCheckBox::indicator"));
    EXPECT_TRUE(kex.styleSheet().isEmpty());
    EXPECT_EQ(kex.externalResourcesFile(), "external_resources.rcc");
    BaseProductSpecific* base = &kex;
    EXPECT_TRUE(base->deleteGamePreferences()); // nothing to delete for this product
}

TEST(ProductInstallData, NamesAreLowerCase)
{
    GameRegistry::SetCurrentGame("Morvek3enUS");
    Game* game = GameRegistry::GameByName("Morvek3enUS");
    ASSERT_NE(game, nullptr);
    BaseProductSpecific* z4 = game->productSpecific;
    game->diskInstall = false;
    EXPECT_EQ(z4->installDataBlobName("enUS"), "morvek3enus_web_win.blob");
    game->diskInstall = true;
    EXPECT_EQ(z4->installDataBlobName("enUS"), "morvek3enus_disk_win.blob");
    game->diskInstall = false;
    EXPECT_EQ(ProductSpecific_OV2().installDataBlobName("frFR"), "o2_frfr_win.blob");
    EXPECT_EQ(ProductSpecific_KEX().installDataBlobName("frFR"), "kex_win.blob");
}

TEST(ProductPreferences, Z4DeletesItsFileUnderTheDocumentsFolder)
{
    char pattern[] = "/tmp/ostrane-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path home = pattern;
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    fs::create_directories(home / "Documents" / "Morvek III");
    const fs::path prefs = home / "Documents" / "Morvek III" / "Z4Prefs.txt";
    std::ofstream(prefs) << "prefs";
    const fs::path other = home / "Documents" / "Morvek III" / "Keep.txt";
    std::ofstream(other) << "keep";

    ProductSpecific_Z4 z4;
    EXPECT_TRUE(z4.deleteGamePreferences());
    EXPECT_FALSE(fs::exists(prefs));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(z4.deleteGamePreferences()); // a missing file is not reported

    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home);
}

TEST(GameRegistryTest, LookupsShareOneRecordAndProfile)
{
    Game* first = GameRegistry::GameByName("morvek3frFR");
    Game* second = GameRegistry::GameByName("morvek3frFR");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->uid, "morvek3frFR");
    ASSERT_NE(first->productSpecific, nullptr);
    {
        Game copy(*first);
        EXPECT_EQ(copy.productSpecific, first->productSpecific);
    }
    EXPECT_EQ(first->productSpecific->title(), "Morvek III"); // still usable after the copy is gone
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder; CI has none set.
    char runtime[] = "/tmp/ostrane-runtime-XXXXXX";
    const bool ownRuntime = !std::getenv("XDG_RUNTIME_DIR") && mkdtemp(runtime) != nullptr;
    if (ownRuntime)
        setenv("XDG_RUNTIME_DIR", runtime, 1);
    ::testing::InitGoogleTest(&argc, argv);
    int result;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (ownRuntime)
    {
        std::error_code ignored;
        fs::remove_all(runtime, ignored);
    }
    return result;
}
