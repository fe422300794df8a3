// The streaming layer on the core file stack, with files served from a
// "file://" location named by a local manifest: shared records, reads and
// their end of file, information, folders and listings, deletes and writes,
// paths the registry does not know, manifests that reach outside the root,
// and the shut-down with a file left open.
#include "streaming/Manifest.h"
#include "streaming/StreamingLayer.h"

#include "StreamingTestSupport.h"

#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>

namespace
{
namespace File = Tavrenik::File;
using namespace Tavrenik::Storage;
using StreamingTest::Pattern;
using StreamingTest::WriteAll;

constexpr uint32_t C = k_chunkSize;

class StreamingLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        root = folder.path() + "/root";
        server = folder.path() + "/server";
        big = Pattern(5 * C + 123, 11);
        WriteAll(server + "/big.bin", big);
        WriteAll(server + "/a.map", Pattern(100, 12));
        WriteAll(root + "/games/local.txt", "on disk");
        const std::string manifest = "# test manifest\n"
                                     "[server local]\n"
                                     "location=file://" + server + "/\n"
                                     "[file games/big.bin]\n"
                                     "size=" + std::to_string(big.size()) + "\n"
                                     "contentid=7\n"
                                     "address=big.bin\n"
                                     "[folder games/maps]\n"
                                     "[file games/maps/A.map]\n"
                                     "size=100\n"
                                     "contentid=1\n"
                                     "address=a.map\n";
        WriteAll(folder.path() + "/manifest.txt", manifest);
        ASSERT_TRUE(StartStorage());
        layer = File::PushLayer(GetStreamingLayer());
        ASSERT_NE(layer, nullptr);
        Tavrenik::Memory::String error;
        ASSERT_TRUE(Tavrenik::Streaming::LoadManifestFile((folder.path() + "/manifest.txt").c_str(), root.c_str(),
                                                          &error))
            << error;
    }
    void TearDown() override
    {
        File::PopLayer(layer);
        ShutdownStreaming();
        SetStreamedWritesAllowed(false);
    }

    std::string BigPath() const { return root + "/games/big.bin"; }

    TestSupport::TempFolder folder{"streaming-layer"};
    std::string root;
    std::string server;
    std::string big;
    File::FileStackLayer* layer = nullptr;
};

TEST_F(StreamingLayerTest, TwoOpensShareOneRecordAndTheUnitGoesWithTheSecondClose)
{
    File::StreamRecord* first = nullptr;
    File::StreamRecord* second = nullptr;
    ASSERT_TRUE(File::Open(BigPath().c_str(), File::Mode::read, &first));
    ASSERT_TRUE(File::Open(BigPath().c_str(), File::Mode::read, &second));
    EXPECT_EQ(first, second);
    ASSERT_NE(first->streaming, nullptr);
    EXPECT_EQ(static_cast<StreamingRecord*>(first->streaming)->streamRefCount, 2);
    EXPECT_EQ(OpenStreamedRecordCount(), 1u);
    EXPECT_TRUE(IsPathStreamed(BigPath().c_str()));
    EXPECT_TRUE(File::Close(first));
    EXPECT_TRUE(IsPathStreamed(BigPath().c_str())) << "the first close keeps the unit";
    EXPECT_TRUE(File::Close(second));
    EXPECT_FALSE(IsPathStreamed(BigPath().c_str()));
    EXPECT_EQ(OpenStreamedRecordCount(), 0u);
}

TEST_F(StreamingLayerTest, ReadsComeThroughTheUnitAndStopAtTheItemsEnd)
{
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(BigPath().c_str(), File::Mode::read, &file));
    File::FileInfo info{};
    ASSERT_TRUE(File::GetStreamFileInfo(file, &info));
    EXPECT_EQ(info.size, big.size()) << "the item's size, not the partial file's length";
    std::string out(big.size(), '\0');
    ASSERT_TRUE(File::ReadBytesAt(file, out.data(), 0, static_cast<uint32_t>(out.size()), 0));
    EXPECT_EQ(out, big);

    uint32_t amount = 500;
    ASSERT_TRUE(File::ReadAt(file, out.data(), static_cast<int64_t>(big.size()) - 100, &amount, 0));
    EXPECT_EQ(amount, 100u) << "a read across the end gives what there is";
    amount = 10;
    Tavrenik::Error::SetLastError(0);
    EXPECT_TRUE(File::ReadAt(file, out.data(), static_cast<int64_t>(big.size()), &amount, 0));
    EXPECT_EQ(amount, 0u);
    EXPECT_EQ(Tavrenik::Error::GetLastError(), File::ERROR_END_OF_FILE);
    amount = 10;
    EXPECT_FALSE(File::ReadAt(file, out.data(), static_cast<int64_t>(big.size()) + 1, &amount, 0));
    EXPECT_EQ(Tavrenik::Error::GetLastError(), File::ERROR_READ);
    uint32_t atPosition = 10;
    EXPECT_FALSE(File::Write(file, "x", &atPosition)) << "no writes at the current position";
    EXPECT_TRUE(File::Close(file));
}

TEST_F(StreamingLayerTest, MarkedRemoteRangesAreFetchedAgain)
{
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(BigPath().c_str(), File::Mode::read, &file));
    std::string out(big.size(), '\0');
    ASSERT_TRUE(File::ReadBytesAt(file, out.data(), 0, static_cast<uint32_t>(out.size()), 0));
    // Once everything is local the source is no longer needed...
    for (int i = 0; i < 500 &&
                    !static_cast<StreamingRecord*>(file->streaming)->unit->GetBackingStore()->IsRangeLocal(0, big.size());
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::filesystem::remove(server + "/big.bin");
    EXPECT_TRUE(File::ReadBytesAt(file, out.data(), 0, static_cast<uint32_t>(out.size()), 0));
    // ...until a range is marked remote.
    EXPECT_TRUE(MarkRemote(file, C, 10));
    EXPECT_FALSE(File::ReadBytesAt(file, out.data(), C, 10, 0));
    EXPECT_TRUE(File::ReadBytesAt(file, out.data(), 2 * C, 10, 0));
    EXPECT_FALSE(Tavrenik::Streaming::IsStreamedFileReadOnly(file));
    EXPECT_TRUE(File::Close(file));
}

TEST_F(StreamingLayerTest, InformationTypesAndListingsMergeTheRegistry)
{
    EXPECT_EQ(File::GetFileType(BigPath().c_str()), File::TYPE_FILE) << "streamed before it is on disk";
    EXPECT_EQ(File::GetFileType((root + "/games/maps").c_str()), File::TYPE_DIRECTORY);
    EXPECT_EQ(File::GetFileType((root + "/GAMES/Maps").c_str()), File::TYPE_DIRECTORY) << "no letter case";
    EXPECT_EQ(File::GetFileType((root + "/games/local.txt").c_str()), File::TYPE_FILE);
    EXPECT_EQ(File::GetFileType((root + "/games/none").c_str()), File::TYPE_NONE);
    File::FileInfo info{};
    ASSERT_TRUE(File::GetFileInfo(BigPath().c_str(), &info));
    EXPECT_EQ(info.size, big.size());
    EXPECT_EQ(info.attributes, 32u);
    EXPECT_EQ(info.type, File::TYPE_FILE);
    EXPECT_EQ(info.modificationTime, 0);

    // Open once so the partial file stands on disk beside the real file.
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(BigPath().c_str(), File::Mode::read, &file));
    struct Listing
    {
        std::multiset<std::string> files, folders;
    } listing;
    ASSERT_TRUE(File::ForEachFile(
        (root + "/games").c_str(),
        [](const File::FileEnumEntry* entry) {
            auto* out = static_cast<Listing*>(entry->context);
            (entry->isDirectory ? out->folders : out->files).insert(entry->name);
            return true;
        },
        &listing));
    EXPECT_EQ(listing.files.count("big.bin"), 1u) << "listed once, on disk and streamed";
    EXPECT_EQ(listing.files.count("local.txt"), 1u);
    EXPECT_EQ(listing.folders, std::multiset<std::string>{"maps"});
    // A folder that exists only in the registry.
    Listing maps;
    ASSERT_TRUE(File::ForEachFile(
        (root + "/games/maps").c_str(),
        [](const File::FileEnumEntry* entry) {
            static_cast<Listing*>(entry->context)->files.insert(entry->name);
            return true;
        },
        &maps));
    EXPECT_EQ(maps.files, std::multiset<std::string>{"A.map"});
    const auto names = Tavrenik::Streaming::ListStreamedFiles((root + "/games/").c_str());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "big.bin");
    EXPECT_TRUE(File::Close(file));
}

TEST_F(StreamingLayerTest, DeletesOfStreamedPathsLeaveThePartialFileAndWritesNeedPermission)
{
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(BigPath().c_str(), File::Mode::read, &file));
    EXPECT_TRUE(File::Delete(BigPath().c_str()));
    EXPECT_TRUE(std::filesystem::exists(BigPath()));
    EXPECT_FALSE(File::WriteBytesAt(file, "abc", 0, 3, 0));
    SetStreamedWritesAllowed(true);
    const std::string chunk = Pattern(C, 99);
    EXPECT_TRUE(File::WriteBytesAt(file, chunk.data(), C, C, 0));
    std::string out(C, '\0');
    ASSERT_TRUE(File::ReadBytesAt(file, out.data(), C, C, 0));
    EXPECT_EQ(out, chunk) << "a streamed write of a whole chunk lands in the partial file";
    EXPECT_TRUE(File::Close(file));
}

// The same sequence of operations on an ordinary path, as a text.
std::string OrdinaryOperations(const std::string& path)
{
    std::string trace;
    auto note = [&](const char* what, bool ok) { trace += std::string(what) + (ok ? "+ " : "- "); };
    File::StreamRecord* file = nullptr;
    note("open", File::Open(path.c_str(), File::Mode::read | File::Mode::write | File::Mode::create, &file));
    note("write", File::WriteBytesAt(file, "hello", 0, 5, 0));
    char buffer[8] = {};
    uint32_t amount = 8;
    note("read", File::ReadAt(file, buffer, 0, &amount, 0));
    trace += std::to_string(amount) + std::string(buffer, amount) + " ";
    File::FileInfo info{};
    note("info", File::GetStreamFileInfo(file, &info));
    trace += std::to_string(info.size) + " ";
    note("close", File::Close(file));
    trace += std::to_string(File::GetFileType(path.c_str())) + " ";
    note("delete", File::Delete(path.c_str()));
    trace += std::to_string(File::GetFileType(path.c_str())) + " ";
    note("delete again", File::Delete(path.c_str()));
    return trace;
}

TEST_F(StreamingLayerTest, APathTheRegistryDoesNotKnowBehavesAsWithoutTheLayer)
{
    const std::string path = root + "/games/ordinary.txt";
    const std::string with = OrdinaryOperations(path);
    File::PopLayer(layer);
    const std::string without = OrdinaryOperations(path);
    layer = File::PushLayer(GetStreamingLayer());
    EXPECT_EQ(with, without);
    EXPECT_EQ(with, "open+ write+ read+ 5hello info+ 5 close+ 1 delete+ 0 delete again- ");
}

TEST_F(StreamingLayerTest, ManifestPathsStayUnderTheRootAndFileSourcesAreLocalOnly)
{
    struct Case
    {
        const char* text;
        bool local;
        bool accepted;
    } cases[] = {
        {"[file ../outside.bin]\nsize=1\n", true, false},
        {"[file a/../../outside.bin]\nsize=1\n", true, false},
        {"[file /etc/passwd]\nsize=1\n", true, false},
        {"[file a//b]\nsize=1\n", true, false},
        {"[file a/./b]\nsize=1\n", true, false},
        {"[file ok/inside.bin]\nsize=1\n", true, true},
        {"[file empty.bin]\n", true, false},
        {"[server s]\nlocation=file:///srv/\n", false, false},
        {"[server s]\nlocation=file:///srv/\n", true, true},
        {"[server s]\nlocation=http://127.0.0.1/\n", false, true},
        {"[server s]\nlocation=ftp://host/\n", true, false},
        {"[server s]\nlocation=http://h/\nflavour=x\n", true, false},
        {"[server s]\nlocation=http://h/\ntimeslotid=none\n", true, false},
        {"[file c.bin]\nsize=10\nchunksize=16\npartsize=40\n", true, false},
        {"[file c.bin]\nsize=10\npartsize=32\n", true, false},
        {"[file c.bin]\nsize=-1\n", true, false},
        {"[file c.bin]\nsize=99999999999999999999999\n", true, false},
        {"size=1\n", true, false},
        {"[mystery x]\n", true, false},
    };
    for (const Case& c : cases)
    {
        Tavrenik::Memory::String error;
        EXPECT_EQ(Tavrenik::Streaming::LoadManifestText(c.text, std::strlen(c.text), root.c_str(), c.local, &error),
                  c.accepted)
            << c.text << " " << error;
    }
    Tavrenik::Streaming::Manifests::FileItem item;
    EXPECT_FALSE(Tavrenik::Streaming::FindItem(Tavrenik::Inode::GetCanonicalPath((folder.path() + "/outside.bin").c_str()).c_str(), item));
    EXPECT_TRUE(Tavrenik::Streaming::FindItem(Tavrenik::Inode::GetCanonicalPath((root + "/ok/inside.bin").c_str()).c_str(), item));
    EXPECT_FALSE(Tavrenik::Streaming::LoadManifestFile((folder.path() + "/none.txt").c_str(), root.c_str()));
}

TEST_F(StreamingLayerTest, OpensAndClosesFromManyThreads)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i)
            {
                File::StreamRecord* file = nullptr;
                if (!File::Open(BigPath().c_str(), File::Mode::read, &file))
                {
                    ++wrong;
                    continue;
                }
                const int64_t offset = (t * 4099 + i * 997) % static_cast<int64_t>(big.size() - 64);
                char out[64];
                if (!File::ReadBytesAt(file, out, offset, 64, 0) || std::memcmp(out, big.data() + offset, 64) != 0)
                    ++wrong;
                File::Close(file);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(OpenStreamedRecordCount(), 0u);
}

using StreamingLayerDeathTest = StreamingLayerTest;

TEST_F(StreamingLayerDeathTest, ShutDownWithAStreamedFileOpenAsserts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            File::StreamRecord* file = nullptr;
            File::Open(BigPath().c_str(), File::Mode::read, &file);
            File::Shutdown();
        },
        "iter->second->streaming->streamRefCount==0");
    EXPECT_DEATH(Tavrenik::Streaming::IsStreamedFileReadOnly(nullptr), "Assertion failed: false");
}

} // namespace
