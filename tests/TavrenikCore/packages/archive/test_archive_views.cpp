// Views of a subtree of an archive ("<archive>#<inner prefix>"): names looked
// up under the prefix, names that would leave it refused, the base archive
// that lends its tables (an open archive of the file, or one only the view
// holds), the place of a view in the list, files created through a view,
// and folder views.
#include "Tavrenik/Storage/SFile.h" // first: the public header stands on its own

#include "ArchiveFixture.h"

#include "Tavrenik/Sys/Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

using namespace ArchiveTest;
using namespace System_SFile;
using namespace Tavrenik::Vessa;

namespace
{

class ViewTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (uint32_t handle : m_handles)
            CloseArchive(handle);
        ShutdownState();
    }

    // An archive file holding the given files (written by the library).
    std::string MakeArchive(const std::string& name, const std::map<std::string, std::string>& files)
    {
        const std::string path = m_scratch.File(name);
        const uint32_t handle =
            OpenBytes(path, BuildArchive({}, {.version = 1, .hashCount = 16}).bytes, SFILE_ARCHIVE_WRITE_PERMISSION);
        EXPECT_NE(handle, 0u);
        for (const auto& [file, text] : files)
        {
            std::unique_ptr<SFile> out;
            EXPECT_TRUE(SFileCreateFile(handle, file.c_str(), text.size(), VSA_COMPRESSED_SCOMP, &out)) << file;
            if (out && !text.empty())
            {
                EXPECT_TRUE(SFileWriteFile(out.get(), text.data(), static_cast<uint32_t>(text.size())));
            }
            EXPECT_TRUE(SFileCloseFile(std::move(out)));
        }
        EXPECT_TRUE(CloseArchive(handle));
        return path;
    }
    uint32_t Open(const std::string& path, uint32_t flags = 0)
    {
        uint32_t handle = 0;
        if (OpenArchive(path.c_str(), 0, flags, &handle))
            m_handles.push_back(handle);
        return handle;
    }
    void Close(uint32_t handle)
    {
        EXPECT_TRUE(CloseArchive(handle));
        m_handles.erase(std::find(m_handles.begin(), m_handles.end(), handle));
    }
    // The file's text when a load from the handle (0: the whole list) finds it.
    static std::optional<std::string> Load(uint32_t handle, const char* name, uint32_t flags = 0)
    {
        std::vector<uint8_t> bytes;
        uint64_t size = 0;
        if (!SFileLoadFile(handle, name, &bytes, &size, 0, flags))
            return std::nullopt;
        return std::string(bytes.begin(), bytes.end());
    }
    static std::string Name(uint32_t handle, bool withPrefix)
    {
        char buffer[300] = {};
        return GetArchiveName(handle, buffer, sizeof(buffer), withPrefix) ? buffer : "(none)";
    }

    ScratchFolder m_scratch;
    std::vector<uint32_t> m_handles;
};

// The archive holds names that only a lookup leaving the prefix would hit:
// "sub\..\top.txt", "sub\\a.txt" and "sub\C:\a.txt" are stored literally.
const std::map<std::string, std::string> k_files = {
    {"sub\\a.txt", "A"},          {"sub\\deep\\b.txt", "B"}, {"top.txt", "T"},
    {"sub\\..\\top.txt", "LEFT"}, {"sub\\\\a.txt", "ROOTED"}, {"sub\\C:\\a.txt", "DRIVE"},
};

} // namespace

TEST_F(ViewTest, AViewLooksNamesUpUnderItsPrefixAndRefusesNamesThatLeaveIt)
{
    const std::string path = MakeArchive("base.vsa", k_files);
    const uint32_t view = Open(path + "#sub");
    ASSERT_NE(view, 0u);
    EXPECT_EQ(Name(view, false), path);
    EXPECT_EQ(Name(view, true), path + "#sub\\");
    const struct
    {
        const char* name;
        std::optional<std::string> text;
    } cases[] = {
        {"a.txt", "A"},
        {"A.TXT", "A"},
        {"deep\\b.txt", "B"},
        {"deep/b.txt", "B"},
        {"top.txt", std::nullopt},        // outside the subtree
        {"sub\\a.txt", std::nullopt},     // the prefix is not named twice
        {"..\\top.txt", std::nullopt},    // would be "sub\..\top.txt"
        {"deep\\..\\..\\top.txt", std::nullopt},
        {"\\a.txt", std::nullopt},        // would be "sub\\a.txt"
        {"/a.txt", std::nullopt},
        {"C:\\a.txt", std::nullopt},      // would be "sub\C:\a.txt"
        {"..a.txt", std::nullopt},        // a name, not a step up: simply absent
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Load(view, row.name), row.text);
    }
    // The names that were refused are really there for the plain archive.
    const uint32_t plain = Open(path);
    ASSERT_NE(plain, 0u);
    EXPECT_EQ(Load(plain, "sub\\..\\top.txt"), "LEFT");
    EXPECT_EQ(Load(plain, "sub\\\\a.txt"), "ROOTED");
    EXPECT_EQ(Load(plain, "sub\\C:\\a.txt"), "DRIVE");
    EXPECT_EQ(Name(plain, true), path) << "no prefix, no '#'";
}

TEST_F(ViewTest, PrefixesAreNormalisedAndThoseThatLeaveTheArchiveRefused)
{
    const std::string path = MakeArchive("base.vsa", k_files);
    const struct
    {
        const char* suffix;
        const char* stored; // null: the open is refused
    } cases[] = {
        {"#sub", "sub\\"},      {"#sub/", "sub\\"},      {"#sub\\\\", "sub\\"},
        {"#sub/deep", "sub\\deep\\"},                    {"#", nullptr},
        {"#/", nullptr},        {"#/sub", nullptr},      {"#\\sub", nullptr},
        {"#C:\\sub", nullptr},  {"#sub/../other", nullptr}, {"#..", nullptr},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.suffix);
        Tavrenik::Error::SetLastError(0);
        const uint32_t handle = Open(path + row.suffix);
        if (row.stored == nullptr)
        {
            EXPECT_EQ(handle, 0u);
            EXPECT_EQ(Tavrenik::Error::GetLastError(), ERROR_INVALID_PARAMETER);
            continue;
        }
        ASSERT_NE(handle, 0u);
        EXPECT_EQ(Name(handle, true), path + "#" + row.stored);
        Close(handle);
    }
    Tavrenik::Error::SetLastError(0);
    EXPECT_EQ(Open(m_scratch.File("none.vsa#sub")), 0u) << "no file before the '#'";
    EXPECT_EQ(Tavrenik::Error::GetLastError(), ERROR_NOT_FOUND);
}

// A file whose own name holds '#' is opened as it is.
TEST_F(ViewTest, AFileNamedWithAHashIsNoView)
{
    const std::string path = MakeArchive("odd#sub", k_files);
    const uint32_t handle = Open(path);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(Name(handle, true), path);
    EXPECT_EQ(Load(handle, "top.txt"), "T");
}

// Without an open archive of the file the view opens a base that only it
// holds: list walks skip the base, and it goes with the view.
TEST_F(ViewTest, ABaseOnlyTheViewHoldsIsNotSearchedAndGoesWithTheView)
{
    const std::string path = MakeArchive("base.vsa", k_files);
    const uint32_t view = Open(path + "#sub");
    ASSERT_NE(view, 0u);
    Archive* archive = GetArchivePtr(view, true);
    const uint32_t base = archive->baseArchive;
    CloseArchiveInternal(archive);
    ASSERT_NE(base, 0u);
    Archive* baseArchive = GetArchivePtr(base, false);
    ASSERT_NE(baseArchive, nullptr);
    EXPECT_EQ(baseArchive->externalRefs.load(), 0);
    EXPECT_TRUE(baseArchive->innerPrefix.empty());

    EXPECT_EQ(Load(0, "a.txt"), "A") << "the view answers in the walk";
    EXPECT_EQ(Load(0, "top.txt"), std::nullopt) << "the base itself is not asked";
    EXPECT_EQ(Load(base, "top.txt"), std::nullopt);
    EXPECT_FALSE(CloseArchive(base)) << "nobody opened the base: it has no external reference to close";

    Close(view);
    EXPECT_EQ(GetArchivePtr(base, false), nullptr) << "the view's reference was the base's last";
}

// An open archive of the same file, offset and flags lends its tables; the
// list is walked in order of opening, so an archive opened before the view
// answers first, and the view answers before archives opened after it.
TEST_F(ViewTest, AnOpenArchiveIsTheBaseAndTheListOrderDecides)
{
    const std::string path = MakeArchive("base.vsa", k_files);
    const std::string before = MakeArchive("before.vsa", {{"deep\\b.txt", "BEFORE"}});
    const std::string after = MakeArchive("after.vsa", {{"a.txt", "AFTER"}, {"only.txt", "ONLY"}});
    const uint32_t plain = Open(path);
    const uint32_t first = Open(before);
    const uint32_t view = Open(path + "#sub");
    const uint32_t last = Open(after);
    ASSERT_NE(plain, 0u);
    ASSERT_NE(first, 0u);
    ASSERT_NE(view, 0u);
    ASSERT_NE(last, 0u);
    Archive* archive = GetArchivePtr(view, true);
    EXPECT_EQ(archive->baseArchive, plain);
    CloseArchiveInternal(archive);

    const struct
    {
        const char* name;
        uint32_t from;
        uint32_t flags;
        std::optional<std::string> text;
    } cases[] = {
        {"deep\\b.txt", 0, 0, "BEFORE"},                // the earlier archive decides
        {"deep\\b.txt", view, 0, "B"},                  // the view alone
        {"deep\\b.txt", view, FIND_FROM_ARCHIVE, "B"},  // along the list from the view
        {"a.txt", 0, 0, "A"},                           // the view before the later archive
        {"a.txt", last, 0, "AFTER"},
        {"only.txt", view, FIND_FROM_ARCHIVE, "ONLY"},  // the walk goes on past the view
        {"sub\\a.txt", 0, 0, "A"},                      // the plain base answers for itself
        {"top.txt", 0, 0, "T"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(std::string(row.name) + " from " + std::to_string(row.from));
        EXPECT_EQ(Load(row.from, row.name, row.flags), row.text);
    }

    // Closed by its opener, the base stays for the view but is no longer
    // asked for itself.
    Close(plain);
    EXPECT_EQ(Load(0, "top.txt"), std::nullopt);
    EXPECT_EQ(Load(view, "a.txt"), "A");

    // Other open flags: the view gets a base of its own.
    const uint32_t plainAgain = Open(path);
    const uint32_t writable = Open(path + "#sub", SFILE_ARCHIVE_WRITE_PERMISSION);
    ASSERT_NE(writable, 0u);
    archive = GetArchivePtr(writable, true);
    EXPECT_NE(archive->baseArchive, plainAgain);
    CloseArchiveInternal(archive);
}

// Files created through a view land under its prefix in the base, and a
// name that leaves the prefix is refused before anything is written.
TEST_F(ViewTest, FilesCreatedThroughAViewLandUnderItsPrefix)
{
    const std::string path = MakeArchive("base.vsa", {{"sub\\a.txt", "A"}});
    const uint32_t view = Open(path + "#sub", SFILE_ARCHIVE_WRITE_PERMISSION);
    ASSERT_NE(view, 0u);
    std::unique_ptr<SFile> file;
    ASSERT_TRUE(SFileCreateFile(view, "new.txt", 3, VSA_COMPRESSED_SCOMP, &file));
    ASSERT_TRUE(SFileWriteFile(file.get(), "new", 3));
    ASSERT_TRUE(SFileCloseFile(std::move(file)));
    for (const char* name : {"..\\out.txt", "\\out.txt", "C:\\out.txt"})
    {
        SCOPED_TRACE(name);
        Tavrenik::Error::SetLastError(0);
        EXPECT_FALSE(SFileCreateFile(view, name, 3, VSA_COMPRESSED_SCOMP, &file));
        EXPECT_EQ(Tavrenik::Error::GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(Load(view, "new.txt"), "new");
    Close(view); // the base's changes are written when its last holder goes

    const uint32_t plain = Open(path);
    ASSERT_NE(plain, 0u);
    EXPECT_EQ(Load(plain, "sub\\new.txt"), "new");
    EXPECT_EQ(Load(plain, "sub\\a.txt"), "A");
    EXPECT_EQ(Load(plain, "new.txt"), std::nullopt);
    EXPECT_EQ(Load(plain, "out.txt"), std::nullopt);
}

TEST_F(ViewTest, AFolderViewLooksUnderTheFoldersSubfolder)
{
    const std::string folder = m_scratch.File("tree");
    std::filesystem::create_directories(folder + "/sub/deep");
    std::ofstream(folder + "/sub/deep/f.txt") << "F";
    std::ofstream(folder + "/top.txt") << "T";
    const uint32_t view = Open(folder + "#sub");
    ASSERT_NE(view, 0u);
    EXPECT_EQ(Name(view, true), folder + "#sub\\");
    EXPECT_EQ(Load(view, "deep\\f.txt"), "F");
    EXPECT_EQ(Load(view, "deep/f.txt"), "F");
    EXPECT_EQ(Load(view, "..\\top.txt"), std::nullopt);
    EXPECT_EQ(Load(view, "top.txt"), std::nullopt);
}
