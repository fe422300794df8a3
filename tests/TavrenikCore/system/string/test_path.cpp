// Path functions over either separator, and the program's own folder.
#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/String.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Tavrenik;

std::vector<std::string> g_pathAssertions;
void RecordPathAssertion(const char* expression, const char*, const char*, int)
{
    g_pathAssertions.push_back(expression);
}

TEST(Path, NamesAndExtensions)
{
    struct Case
    {
        const char* path;
        const char* fileName;
        const char* extension;
        const char* withDot;
    } cases[] = {
        {"dir.x/file", "file", "", ""},
        {"a/b.c.d", "b.c.d", "d", ".d"},
        {"C:\\games\\Launcher.exe", "Launcher.exe", "exe", ".exe"},
        {"mixed/dir\\name.", "name.", "", "."},
        {"noseparator.txt", "noseparator.txt", "txt", ".txt"},
        {"trailing/", "", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(Path::GetFileName(c.path), c.fileName) << c.path;
        EXPECT_STREQ(Path::GetExtension(c.path), c.extension) << c.path;
        EXPECT_STREQ(Path::GetExtensionWithDot(c.path), c.withDot) << c.path;
    }
    const char* path = "dir.x/file";
    EXPECT_EQ(Path::FindExtension(path, false), path + std::strlen(path)); // the terminator itself
    const char* dotted = "a/b.c.d";
    EXPECT_EQ(Path::FindExtension(dotted, false), dotted + 5);
    EXPECT_EQ(Path::FindExtension(dotted, true), dotted + 6);
    EXPECT_STREQ(Path::GetFileName(nullptr), "");
    EXPECT_STREQ(Path::FindExtension(nullptr, true), "");

    // Cutting a path at its extension strips it.
    char name[32] = "Tavrenik Launcher.exe";
    *Path::GetExtensionWithDot(name) = 0;
    EXPECT_STREQ(name, "Tavrenik Launcher");
}

TEST(Path, FindLastSeparatorTakesEitherKind)
{
    const char* path = "a/b\\c/d";
    EXPECT_EQ(Path::FindLastSeparator(path, '/', 100), path + 5);
    EXPECT_EQ(Path::FindLastSeparator(path, '\\', 5), path + 3);
    EXPECT_EQ(Path::FindLastSeparator(path, 'b', 100), path + 2);
    EXPECT_EQ(Path::FindLastSeparator("abc", '/', 100), nullptr);
    EXPECT_EQ(Path::FindLastSeparator(nullptr, '/', 100), nullptr);
}

TEST(Path, SplitIsBoundedAndTakesNullOutputs)
{
    char dir[16], name[16];
    Path::Split("C:\\dir/sub\\file.txt", dir, sizeof(dir), name, sizeof(name));
    EXPECT_STREQ(dir, "C:\\dir/sub\\");
    EXPECT_STREQ(name, "file.txt");
    Path::Split("file", dir, sizeof(dir), name, sizeof(name));
    EXPECT_STREQ(dir, "");
    EXPECT_STREQ(name, "file");
    char smallDir[4];
    Path::Split("abcdef/x", smallDir, sizeof(smallDir), nullptr, 0);
    EXPECT_STREQ(smallDir, "abc");
    Path::Split(nullptr, dir, sizeof(dir), name, sizeof(name));
    EXPECT_STREQ(dir, "");
    EXPECT_STREQ(name, "");
}

TEST(Path, ForceTrailingSeparator)
{
    struct Case
    {
        const char* path;
        char sep;
        const char* expected;
    } cases[] = {
        {"a/b\\", 0, "a/b/"},   {"a\\b/", 0, "a\\b\\"}, {"abc", 0, "abc\\"},     {"a/b", 0, "a/b/"},
        {"a/b", '\\', "a/b\\"}, {"a/b/", '/', "a/b/"},  {"a/b/", '\\', "a/b\\"}, {"", '/', "/"},
    };
    for (const Case& c : cases)
    {
        char buffer[16];
        String::Copy(buffer, c.path, sizeof(buffer));
        Path::ForceTrailingSeparator(buffer, sizeof(buffer), c.sep);
        EXPECT_STREQ(buffer, c.expected) << c.path << " sep " << static_cast<int>(c.sep);
    }

    // When the separator does not fit, it replaces the last byte.
    const Debug::AssertHandler previous = Debug::SetAssertHandler(&RecordPathAssertion);
    g_pathAssertions.clear();
    char full[5] = "abcd";
    Path::ForceTrailingSeparator(full, sizeof(full), '/');
    Debug::SetAssertHandler(previous);
    EXPECT_STREQ(full, "abc/");
    EXPECT_EQ(g_pathAssertions, std::vector<std::string>{"len <= bufMax - 2"});
}

TEST(Path, JoinAndUnify)
{
    struct Case
    {
        const char* dir;
        const char* name;
        const char* expected;
    } cases[] = {
        {"D:\\dir", "/sub/file", "D:\\dir\\sub\\file"},
        {"", "name", "name"},
        {nullptr, "name", "name"},
        {"a/b\\", "c", "a/b/c"},
        {"dir", "\\\\//x", "dir\\x"},
        {"/home/player", "Documents\\Morvek III", "/home/player/Documents/Morvek III"},
        {"dir/", nullptr, "dir/"},
    };
    for (const Case& c : cases)
    {
        char buffer[64];
        Path::Join(buffer, sizeof(buffer), c.dir, c.name);
        EXPECT_STREQ(buffer, c.expected) << (c.dir ? c.dir : "null") << " + " << (c.name ? c.name : "null");
    }
    char cut[8];
    Path::Join(cut, sizeof(cut), "ab", "cdefghij");
    EXPECT_STREQ(cut, "ab\\cdef");

    char inPlace[] = "x\\y/z\\w";
    Path::UnifySeparators(inPlace, inPlace, sizeof(inPlace));
    EXPECT_STREQ(inPlace, "x\\y\\z\\w");
    char other[8];
    Path::UnifySeparators("a/b\\c\\defgh", other, sizeof(other));
    EXPECT_STREQ(other, "a/b/c/d");
}

TEST(Path, SlashCopies)
{
    char buffer[8];
    EXPECT_EQ(Path::CopyForwardSlashes("a\\b/c\\d", buffer, sizeof(buffer)), buffer);
    EXPECT_STREQ(buffer, "a/b/c/d");
    Path::CopyBackslashes("a/b\\c/defgh", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "a\\b\\c\\d");
    Path::CopyBackslashes(nullptr, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "");
}

TEST(Path, ExecutableDirectoryIsTheProgramFolderWithItsSeparator)
{
    char exe[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(length, 0);
    exe[length] = 0;
    std::string expected(exe);
    expected.erase(expected.rfind('/') + 1);

    char buffer[PATH_MAX];
    ASSERT_TRUE(System::GetExecutableDirectory(buffer, sizeof(buffer)));
    EXPECT_EQ(buffer, expected);

    // A buffer too small for the folder gets nothing rather than a cut folder.
    std::vector<char> small(expected.size());
    EXPECT_FALSE(System::GetExecutableDirectory(small.data(), small.size()));
    EXPECT_STREQ(small.data(), "");
    std::vector<char> exact(expected.size() + 1);
    EXPECT_TRUE(System::GetExecutableDirectory(exact.data(), exact.size()));
    EXPECT_EQ(exact.data(), expected);
}

} // namespace
