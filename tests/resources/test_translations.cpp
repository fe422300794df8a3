// The launcher's translations, read from their .ts sources: every area under
// resources/loc (the basics at its top, one folder per further area) and the
// slideshow captions under resources/external/loc. Each area has all fifteen
// locales with the same messages; no locale leaves a text a player sees
// untranslated (proper names, addresses, unit symbols and texts without
// letters aside); placeholders survive translation; "allcaps" entries are
// upper case; the compiled catalogues load through QTranslator and give what
// the sources hold; every locale of another language has its own licence
// page. (resources/loc/code_texts.py lists what the code and the forms
// translate that no catalogue holds.)
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QResource>
#include <QSet>
#include <QStringList>
#include <QTranslator>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace
{

const QStringList k_locales = {"de_DE", "en_GB", "en_SG", "en_US", "es_ES", "es_MX", "fr_FR", "it_IT",
                               "ko_KR", "pl_PL", "pt_BR", "ru_RU", "tr_TR", "zh_CN", "zh_TW"};

bool IsEnglish(const QString& locale)
{
    return locale.startsWith(QLatin1String("en_"));
}

// What a player sees unchanged in every locale. Kept short on purpose: a text
// belongs here only when translating it would be wrong.
const QSet<QString> k_properNames = {"Orvalith II", "Morvek III", "Morvek III Beta", "World of Kelvast"};
const QSet<std::pair<QString, QString>> k_unitSymbols = {{"Sizes", "KB"}, {"Sizes", "MB"}, {"Sizes", "GB"}};
// Words a language writes exactly as English does, by locale.
const QSet<std::pair<QString, QString>> k_sameWord = {
    {"es_ES", "No"},     {"es_MX", "No"},      {"it_IT", "No"},     {"fr_FR", "Options"}, {"fr_FR", "Forums"},
    {"de_DE", "OPTIMAL"}, {"fr_FR", "OPTIMAL"}, {"es_ES", "Manual"}, {"es_MX", "Manual"}, {"pt_BR", "Manual"}};

bool IsAddress(const QString& text)
{
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

// Placeholders, punctuation, digits and spaces only.
bool IsFormatOnly(const QString& text)
{
    QString rest = text;
    rest.remove(QRegularExpression(QStringLiteral("%(\\d+|n)")));
    return std::none_of(rest.begin(), rest.end(), [](QChar c) { return c.isLetter(); });
}

bool MayStayUntranslated(const QString& locale, const QString& context, const QString& english)
{
    return k_properNames.contains(english) || IsAddress(english) || IsFormatOnly(english) ||
           k_unitSymbols.contains({context, english}) || k_sameWord.contains({locale, english});
}

// The %1, %2 ... and %n a text carries, sorted, each as often as it occurs.
QStringList Placeholders(const QString& text)
{
    QStringList found;
    auto it = QRegularExpression(QStringLiteral("%(\\d+|n)")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(0);
    found.sort();
    return found;
}

// One message: the key QTranslator looks up (context, source, disambiguation).
using Key = std::tuple<QString, QString, QString>;

QString Describe(const Key& key)
{
    const QString comment = std::get<2>(key);
    return QStringLiteral("[%1] \"%2\"%3")
        .arg(std::get<0>(key), std::get<1>(key), comment.isEmpty() ? QString() : " (" + comment + ")");
}

struct Message
{
    Key key;
    QStringList forms;  // the translation, or each numerus form
    QString type;       // "unfinished", "obsolete", "vanished" or empty
    bool numerus = false;
    qint64 line = 0;
};

struct Catalogue
{
    QString path;
    QString area;
    QString locale;
    QString language;  // the TS element's attribute
    QString error;
    std::vector<Message> messages;

    QString Where(const Message& m) const
    {
        return QStringLiteral("%1:%2 %3").arg(QDir(TAVRENIK_SOURCE_DIR).relativeFilePath(path)).arg(m.line).arg(
            Describe(m.key));
    }
};

Catalogue ReadCatalogue(const QString& path, const QString& area, const QString& locale)
{
    Catalogue cat{path, area, locale, {}, {}, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        cat.error = "cannot open " + path;
        return cat;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd())
    {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("TS"))
            cat.language = xml.attributes().value("language").toString();
        else if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
        {
            Message m;
            m.line = xml.lineNumber();
            m.numerus = xml.attributes().value("numerus") == QLatin1String("yes");
            QString source, comment;
            while (xml.readNextStartElement())
            {
                if (xml.name() == QLatin1String("source"))
                    source = xml.readElementText();
                else if (xml.name() == QLatin1String("comment"))
                    comment = xml.readElementText();
                else if (xml.name() == QLatin1String("translation"))
                {
                    m.type = xml.attributes().value("type").toString();
                    if (m.numerus)
                    {
                        while (xml.readNextStartElement())
                            m.forms << (xml.name() == QLatin1String("numerusform") ? xml.readElementText()
                                                                                    : (xml.skipCurrentElement(), QString()));
                    }
                    else
                        m.forms << xml.readElementText();
                }
                else
                    xml.skipCurrentElement();
            }
            m.key = Key{context, source, comment};
            cat.messages.push_back(m);
        }
    }
    if (xml.hasError())
        cat.error = QStringLiteral("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
    return cat;
}

// Every catalogue source of the tree, by area. The basics' files are area
// "loc"; each folder below resources/loc is its own area; the slideshow's
// captions are area "slideshow".
struct Catalogues
{
    std::map<QString, std::vector<Catalogue>> byArea;
    QStringList strays;  // .ts files whose name carries no known locale

    const Catalogue* Find(const QString& area, const QString& locale) const
    {
        auto it = byArea.find(area);
        if (it == byArea.end())
            return nullptr;
        for (const Catalogue& c : it->second)
            if (c.locale == locale)
                return &c;
        return nullptr;
    }
};

const Catalogues& AllCatalogues()
{
    static const Catalogues all = [] {
        Catalogues found;
        const QString root = QStringLiteral(TAVRENIK_SOURCE_DIR "/resources");
        const QRegularExpression localeName(QStringLiteral("(^|_)([a-z]{2}_[A-Z]{2})\\.ts$"));
        auto scan = [&](const QString& folder, const QString& area) {
            for (const QFileInfo& info : QDir(folder).entryInfoList({"*.ts"}, QDir::Files, QDir::Name))
            {
                const auto match = localeName.match(info.fileName());
                if (!match.hasMatch() || !k_locales.contains(match.captured(2)))
                {
                    found.strays << info.filePath();
                    continue;
                }
                found.byArea[area].push_back(ReadCatalogue(info.filePath(), area, match.captured(2)));
            }
        };
        scan(root + "/loc", "loc");
        for (const QFileInfo& sub : QDir(root + "/loc").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            scan(sub.filePath(), "loc/" + sub.fileName());
        scan(root + "/external/loc", "slideshow");
        return found;
    }();
    return all;
}

// What the en_US catalogue of the area shows for a key: the English text the
// other locales must not simply repeat.
QString EnglishText(const Catalogues& all, const QString& area, const Key& key)
{
    if (const Catalogue* english = all.Find(area, "en_US"))
        for (const Message& m : english->messages)
            if (m.key == key && !m.forms.isEmpty())
                return m.forms.first();
    return std::get<1>(key);
}

QString Report(const QStringList& problems)
{
    return QString::number(problems.size()) + " problem(s):\n  " + problems.join("\n  ");
}

// Calls fn(area, catalogue, message) for every message of every catalogue.
template <typename Fn>
void ForEachMessage(const Catalogues& all, Fn fn)
{
    for (const auto& [area, catalogues] : all.byArea)
        for (const Catalogue& cat : catalogues)
            for (const Message& m : cat.messages)
                fn(area, cat, m);
}

TEST(Translations, EveryAreaHasAllFifteenLocalesAndTheSameMessages)
{
    const Catalogues& all = AllCatalogues();
    ASSERT_TRUE(all.byArea.count("loc")) << "no catalogue in resources/loc";
    ASSERT_TRUE(all.byArea.count("loc/driver"));
    ASSERT_TRUE(all.byArea.count("loc/toolkit"));
    ASSERT_TRUE(all.byArea.count("slideshow"));
    QStringList problems;
    for (const QString& stray : all.strays)
        problems << stray + ": not named after one of the fifteen locales";
    for (const auto& [area, catalogues] : all.byArea)
    {
        const Catalogue* english = all.Find(area, "en_US");
        for (const QString& locale : k_locales)
            if (!all.Find(area, locale))
                problems << area + ": no catalogue for " + locale;
        if (!english)
            continue;
        std::set<Key> wanted;
        for (const Message& m : english->messages)
            wanted.insert(m.key);
        for (const Catalogue& cat : catalogues)
        {
            if (!cat.error.isEmpty())
                problems << cat.error;
            if (cat.language != cat.locale)
                problems << cat.path + ": language \"" + cat.language + "\" in the file of " + cat.locale;
            std::set<Key> have;
            for (const Message& m : cat.messages)
                if (!have.insert(m.key).second)
                    problems << cat.Where(m) + ": listed twice";
            for (const Key& key : wanted)
                if (!have.count(key))
                    problems << area + "/" + cat.locale + ": missing " + Describe(key);
            for (const Key& key : have)
                if (!wanted.count(key))
                    problems << area + "/" + cat.locale + ": not in en_US " + Describe(key);
        }
    }
    // lrelease merges a locale's areas into one catalogue: a text two areas
    // both carry must read the same in both.
    for (const QString& locale : k_locales)
    {
        std::map<Key, std::pair<QString, QStringList>> seen;  // key -> area, forms
        for (const auto& [area, catalogues] : all.byArea)
        {
            const Catalogue* cat = area == QLatin1String("slideshow") ? nullptr : all.Find(area, locale);
            for (const Message& m : cat ? cat->messages : std::vector<Message>())
            {
                auto [it, fresh] = seen.insert({m.key, {area, m.forms}});
                if (!fresh && it->second.second != m.forms)
                    problems << cat->Where(m) + ": " + locale + " reads otherwise in " + it->second.first;
            }
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << Report(problems).toStdString();
}

TEST(Translations, NoLocaleLeavesAPlayerVisibleTextUntranslated)
{
    const Catalogues& all = AllCatalogues();
    QStringList problems;
    ForEachMessage(all, [&](const QString& area, const Catalogue& cat, const Message& m) {
        if (!m.type.isEmpty())
            problems << cat.Where(m) + ": marked " + m.type;
        const bool sourceBlank = std::get<1>(m.key).trimmed().isEmpty();
        if (m.forms.isEmpty() || std::any_of(m.forms.begin(), m.forms.end(), [&](const QString& f) {
                return f.isEmpty() || (f.trimmed().isEmpty() && !sourceBlank);
            }))
        {
            problems << cat.Where(m) + ": empty translation";
            return;
        }
        if (IsEnglish(cat.locale))
            return;
        const QString english = EnglishText(all, area, m.key);
        if (MayStayUntranslated(cat.locale, std::get<0>(m.key), english))
            return;
        for (const QString& form : m.forms)
            if (form == std::get<1>(m.key) || form == english)
                problems << cat.Where(m) + ": " + cat.locale + " shows the English text";
    });
    EXPECT_TRUE(problems.isEmpty()) << Report(problems).toStdString();
}

TEST(Translations, EveryPlaceholderOfTheSourceIsKept)
{
    QStringList problems;
    ForEachMessage(AllCatalogues(), [&](const QString&, const Catalogue& cat, const Message& m) {
        QStringList wanted = Placeholders(std::get<1>(m.key));
        if (!m.numerus)
        {
            for (const QString& form : m.forms)
                if (Placeholders(form) != wanted)
                    problems << cat.Where(m) + ": " + cat.locale + " \"" + form + "\" has {" +
                                    Placeholders(form).join(' ') + "} for {" + wanted.join(' ') + "}";
            return;
        }
        // Plural forms may leave the count out of a form ("one file"), not out
        // of all of them, and keep every other placeholder.
        bool anyCount = !wanted.contains("%n");
        wanted.removeAll("%n");
        for (const QString& form : m.forms)
        {
            QStringList got = Placeholders(form);
            anyCount = anyCount || got.contains("%n");
            got.removeAll("%n");
            if (got != wanted)
                problems << cat.Where(m) + ": " + cat.locale + " form \"" + form + "\" has {" + got.join(' ') +
                                "} for {" + wanted.join(' ') + "}";
        }
        if (!anyCount)
            problems << cat.Where(m) + ": " + cat.locale + " drops %n from every form";
    });
    EXPECT_TRUE(problems.isEmpty()) << Report(problems).toStdString();
}

// An "allcaps" entry exists to give a locale its own capitals (the dotted
// capital I of Turkish, say), so what it holds is already upper case; and a
// source written in capitals ("SETUP") is translated in capitals. Unit
// symbols keep their own case ("Ko" for "KB").
TEST(Translations, TextsAskedInCapitalsAreTranslatedInCapitals)
{
    QStringList problems;
    ForEachMessage(AllCatalogues(), [&](const QString&, const Catalogue& cat, const Message& m) {
        const QString& source = std::get<1>(m.key);
        const bool capitalSource =
            source == source.toUpper() && std::count_if(source.begin(), source.end(), [](QChar c) {
                return c.isLetter();
            }) >= 2 && !k_unitSymbols.contains({std::get<0>(m.key), source});
        if (std::get<2>(m.key) != QLatin1String("allcaps") && !capitalSource)
            return;
        for (const QString& form : m.forms)
            if (form != form.toUpper())
                problems << cat.Where(m) + ": " + cat.locale + " \"" + form + "\" is not upper case";
    });
    EXPECT_TRUE(problems.isEmpty()) << Report(problems).toStdString();
}

// ---- the compiled catalogues ----

void ExpectTranslatorGives(QTranslator& translator, const Catalogue& cat, QStringList& problems)
{
    for (const Message& m : cat.messages)
    {
        if (m.numerus || m.forms.isEmpty())
            continue;
        const QByteArray context = std::get<0>(m.key).toUtf8(), source = std::get<1>(m.key).toUtf8(),
                         comment = std::get<2>(m.key).toUtf8();
        const QString got = translator.translate(context.constData(), source.constData(),
                                                 comment.isEmpty() ? nullptr : comment.constData());
        if (got != m.forms.first())
            problems << cat.Where(m) + ": " + cat.locale + " .qm gives \"" + got + "\" for \"" + m.forms.first() +
                            "\"";
    }
}

TEST(Translations, EachLocalesCompiledCatalogueLoadsAndTranslatesEveryArea)
{
    const Catalogues& all = AllCatalogues();
    QStringList problems;
    for (const QString& locale : k_locales)
    {
        QTranslator translator;
        if (!translator.load(":/loc/" + locale + ".qm"))
        {
            problems << ":/loc/" + locale + ".qm does not load";
            continue;
        }
        EXPECT_FALSE(translator.isEmpty()) << locale.toStdString();
        for (const auto& [area, catalogues] : all.byArea)
            if (area != QLatin1String("slideshow"))
                if (const Catalogue* cat = all.Find(area, locale))
                    ExpectTranslatorGives(translator, *cat, problems);
    }
    // A sample read through the merged German catalogue, one text per area.
    QTranslator german;
    ASSERT_TRUE(german.load(":/loc/de_DE.qm"));
    EXPECT_EQ(german.translate("Sizes", " Bytes"), " Byte");
    EXPECT_EQ(german.translate("Prompt", "Cancel"), "Abbrechen");
    EXPECT_EQ(german.translate("DriverCheck", "Video Card"), "Grafikkarte");
    EXPECT_TRUE(german.translate("Nowhere", "Cancel").isEmpty());
    EXPECT_TRUE(problems.isEmpty()) << Report(problems).toStdString();
}

TEST(Translations, SlideshowCataloguesLoadFromTheExternalResources)
{
    const QString rcc = QStringLiteral(TAVRENIK_BINARY_DIR "/external_resources.rcc");
    ASSERT_TRUE(QResource::registerResource(rcc)) << rcc.toStdString();
    const Catalogues& all = AllCatalogues();
    QStringList problems;
    for (const QString& locale : k_locales)
    {
        QTranslator translator;
        if (!translator.load(":/slideshow/slideshow_" + locale + ".qm"))
            problems << "slideshow_" + locale + ".qm does not load";
        else if (const Catalogue* cat = all.Find("slideshow", locale))
            ExpectTranslatorGives(translator, *cat, problems);
    }
    QResource::unregisterResource(rcc);
    EXPECT_TRUE(problems.isEmpty()) << Report(problems).toStdString();
}

// The options screen shows the licence agreement of the game's locale and
// falls back to the English one: every locale whose language is not English
// has its own page, compiled into the skin.
TEST(Translations, EveryOtherLanguageHasItsOwnLicencePage)
{
    QStringList problems;
    for (const QString& locale : k_locales)
    {
        if (IsEnglish(locale))
            continue;
        const QString name = ":/z4/eula_" + QString(locale).remove('_') + ".html";
        QFile page(name);
        if (!page.open(QIODevice::ReadOnly))
        {
            problems << name + " missing";
            continue;
        }
        const QString text = QString::fromUtf8(page.readAll());
        const QString language = locale.startsWith("zh") ? QString(locale).replace('_', '-') : locale.left(2);
        if (!text.contains("<html lang=\"" + language + "\">"))
            problems << name + " is not written in " + language;
    }
    EXPECT_TRUE(problems.isEmpty()) << Report(problems).toStdString();
}

}  // namespace
