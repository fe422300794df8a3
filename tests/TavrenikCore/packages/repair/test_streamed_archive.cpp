// Archives in real streamed storage: the streaming layer on the core file
// stack serves an archive named by a local manifest ("file://" server), the
// opener reads its header and tables through it, and repair on demand marks
// damaged local regions remote so that they are fetched again from the
// server.
#include "RepairLogSuite.h"
#include "../streaming/StreamingTestSupport.h"

#include "streaming/Manifest.h"
#include "streaming/StreamingLayer.h"
#include "vessa/ArchiveFiles.h"
#include "vessa/ArchiveRepair.h"

#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Sys/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace ArchiveTest;
using namespace System_SFile;
using namespace Tavrenik::Vessa;

namespace
{

namespace File = Tavrenik::File;
namespace Storage = Tavrenik::Storage;

constexpr uint32_t k_rawChunk = 4096;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Compressible text for one file, different per seed.
std::vector<uint8_t> Text(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>('a' + (i / 32 + seed * 7) % 26);
    return bytes;
}

class StreamedArchiveTest : public RepairLogSuite
{
protected:
    void SetUp() override
    {
        ClearLog();
        root = m_folder.path() + "/root";
        server = m_folder.path() + "/server";
        std::filesystem::create_directories(root + "/games");
        std::filesystem::create_directories(server);
        files = {{"readme.txt", Bytes("a streamed archive\r\n")},
                 {"data\\big.bin", Text(70000, 1)},
                 {"data\\raw.bin", [] {
                      const std::string noise = StreamingTest::Pattern(3 * Storage::k_chunkSize + 77, 5);
                      return std::vector<uint8_t>(noise.begin(), noise.end());
                  }()}};
        // Written by the library itself into the server's folder: every
        // table and file carries its per-chunk digests.
        const uint32_t handle =
            OpenBytes(ServerCopy(), BuildArchive({}, {.version = 3, .rawChunkSize = k_rawChunk, .hashCount = 8}).bytes,
                      SFILE_ARCHIVE_WRITE_PERMISSION);
        ASSERT_NE(handle, 0u);
        for (const auto& [name, data] : files)
        {
            std::unique_ptr<SFile> file;
            ASSERT_TRUE(SFileCreateFile(handle, name.c_str(), data.size(), name == "data\\raw.bin" ? 0 : VSA_COMPRESSED_SCOMP,
                                        &file));
            ASSERT_TRUE(SFileWriteFile(file.get(), data.data(), static_cast<uint32_t>(data.size())));
            ASSERT_TRUE(SFileCloseFile(std::move(file)));
        }
        ASSERT_TRUE(CloseArchive(handle));
        served = StorageTest::ReadFile(ServerCopy());
        ASSERT_FALSE(served.empty());

        StreamingTest::WriteAll(m_folder.path() + "/manifest.txt",
                                "[server local]\n"
                                "location=file://" + server + "/\n"
                                "[file games/data.vsa]\n"
                                "size=" + std::to_string(served.size()) + "\n"
                                "contentid=4\n"
                                "address=data.vsa\n");
        ASSERT_TRUE(Storage::StartStorage());
        m_layer = File::PushLayer(Storage::GetStreamingLayer());
        ASSERT_NE(m_layer, nullptr);
        Tavrenik::Memory::String error;
        ASSERT_TRUE(Tavrenik::Streaming::LoadManifestFile((m_folder.path() + "/manifest.txt").c_str(), root.c_str(),
                                                          &error))
            << error;
    }
    void TearDown() override
    {
        EXPECT_EQ(Storage::OpenStreamedRecordCount(), 0u) << "every archive closed its streamed file";
        File::PopLayer(m_layer);
        Storage::ShutdownStreaming();
        ShutdownState();
    }

    std::string ServerCopy() const { return server + "/data.vsa"; }
    std::string Streamed() const { return root + "/games/data.vsa"; }

    // Reads every file through the archive, waits until the partial file
    // holds all of the archive, closes it, and waits until the storage has
    // let the partial file go.
    void FetchEverything()
    {
        uint32_t handle = 0;
        ASSERT_TRUE(OpenArchive(Streamed().c_str(), 0, 0, &handle));
        for (const auto& [name, data] : files)
        {
            std::vector<uint8_t> loaded;
            uint64_t size = 0;
            ASSERT_TRUE(SFileLoadFile(handle, name.c_str(), &loaded, &size, 0, 0)) << name;
        }
        Archive* archive = GetArchivePtr(handle, true);
        auto* streaming = static_cast<Storage::StreamingRecord*>(archive->stackFile->Get()->file->streaming);
        ASSERT_NE(streaming, nullptr);
        // Reads of the header region only fetch what they need; the rest
        // comes with one read of the whole file.
        std::vector<uint8_t> all(served.size());
        ASSERT_TRUE(archive->io->ReadAt(0, all.data(), all.size()));
        for (int i = 0; i < 500 && !streaming->unit->GetBackingStore()->IsRangeLocal(0, static_cast<int64_t>(all.size()));
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(streaming->unit->GetBackingStore()->IsRangeLocal(0, static_cast<int64_t>(all.size())));
        CloseArchiveInternal(archive);
        ASSERT_TRUE(CloseArchive(handle));
        ASSERT_EQ(Storage::OpenStreamedRecordCount(), 0u);
        // Queued chunk writes keep the unit (and its partial file) until the
        // storage's worker has written them.
        for (int i = 0; i < 500 && Storage::IsPathStreamed(Streamed().c_str()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(Storage::IsPathStreamed(Streamed().c_str()));
    }

    // Flips a byte of the local copy (the partial file keeps the data at its
    // final offsets) or of the server's copy.
    static void Flip(const std::string& path, uint64_t position)
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(static_cast<std::streamoff>(position));
        const char byte = static_cast<char>(file.get() ^ 0x5A);
        file.seekp(static_cast<std::streamoff>(position));
        file.put(byte);
    }

    TestSupport::TempFolder m_folder{"streamed-archive"};
    File::FileStackLayer* m_layer = nullptr;
    std::string root, server;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::vector<uint8_t> served;
};

// Nothing of the archive is on disk before it is opened: header, tables and
// files all come through the streaming layer, and what was read is kept in
// the local partial file.
TEST_F(StreamedArchiveTest, AnArchiveOnlyTheManifestNamesOpensAndReads)
{
    ASSERT_FALSE(std::filesystem::exists(Streamed()));
    uint32_t handle = 0;
    ASSERT_TRUE(OpenArchive(Streamed().c_str(), 0, 0, &handle));
    EXPECT_TRUE(Storage::IsPathStreamed(Streamed().c_str()));
    Archive* archive = GetArchivePtr(handle, true);
    EXPECT_EQ(archive->fileSize, served.size()) << "the item's size, not the partial file's length";
    EXPECT_EQ(archive->header.version, 3);
    CloseArchiveInternal(archive);
    for (const auto& [name, data] : files)
    {
        SCOPED_TRACE(name);
        std::vector<uint8_t> loaded;
        uint64_t size = 0;
        ASSERT_TRUE(SFileLoadFile(handle, name.c_str(), &loaded, &size, 0, 0));
        EXPECT_EQ(loaded, data);
    }
    std::vector<uint8_t> loaded;
    uint64_t size = 0;
    EXPECT_FALSE(SFileLoadFile(handle, "data\\none.bin", &loaded, &size, 0, 0));
    EXPECT_TRUE(std::filesystem::exists(Streamed())) << "the local partial file";
    ASSERT_TRUE(CloseArchive(handle));
    EXPECT_EQ(Storage::OpenStreamedRecordCount(), 0u) << "both of the archive's opens closed the streamed file";
    EXPECT_EQ(Count("Detected"), 0) << "nothing needed repair";
}

// A damaged local copy of the hash table fails its digest; the region is
// marked remote, fetched again from the server and verified. When the
// server's copy is damaged too, three verifications fail and the archive
// finds nothing.
TEST_F(StreamedArchiveTest, ADamagedTableIsFetchedAgainFromTheServer)
{
    VsaHeader header{};
    ASSERT_TRUE(ReadHeader(served.data(), served.size(), &header));
    const uint64_t hashPos = header.HashTablePos();
    const struct
    {
        const char* name;
        bool serverDamaged;
        bool found;
        int verified, failed;
    } cases[] = {
        {"good server copy", false, true, 1, 0},
        {"damaged server copy", true, false, 0, 3},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        std::ofstream(LogPath(), std::ios::trunc);
        StorageTest::WriteFile(ServerCopy(), served);
        FetchEverything();
        Flip(Streamed(), hashPos + 3);
        if (row.serverDamaged)
            Flip(ServerCopy(), hashPos + 3);

        uint32_t handle = 0;
        ASSERT_TRUE(OpenArchive(Streamed().c_str(), 0, 0, &handle));
        std::vector<uint8_t> loaded;
        uint64_t size = 0;
        EXPECT_EQ(SFileLoadFile(handle, "readme.txt", &loaded, &size, 0, 0), row.found);
        if (row.found)
        {
            EXPECT_EQ(loaded, files[0].second);
        }
        EXPECT_EQ(Count("Detected Vessa B/H table error"), 1);
        EXPECT_EQ(Count("Succeeded to mark data"), 1);
        EXPECT_EQ(Count("Successfully re-read and verify the bad section"), row.verified);
        EXPECT_EQ(Count("Failed to re-read and verify the bad section"), row.failed);
        ASSERT_TRUE(CloseArchive(handle));
        if (row.found)
        {
            // The storage's worker writes fetched chunks to the partial file.
            for (int i = 0; i < 500 && StorageTest::ReadFile(Streamed())[hashPos + 3] != served[hashPos + 3]; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(StorageTest::ReadFile(Streamed())[hashPos + 3], served[hashPos + 3])
                << "the fetched bytes replaced the damaged ones locally";
        }
        std::filesystem::remove(Streamed());
        std::filesystem::remove(Streamed() + ".lock");
    }
}

// A damaged chunk of a file's local data fails its digest in the verify
// layer; the chunk and its digest are fetched again and the load succeeds.
TEST_F(StreamedArchiveTest, ADamagedFileChunkIsFetchedAgainFromTheServer)
{
    FetchEverything();
    uint32_t handle = 0;
    ASSERT_TRUE(OpenArchive(Streamed().c_str(), 0, 0, &handle));
    uint32_t owner = 0, index = 0;
    Archive* holder = nullptr;
    static const uint8_t any[16] = {};
    ASSERT_EQ(FindFileInArchives(handle, "data\\raw.bin", any, 0, &owner, &holder, &index), FIND_IN_ARCHIVE);
    const uint64_t dataOffset = holder->blocks[index].dataOffset;
    CloseArchiveInternal(holder);
    ASSERT_TRUE(CloseArchive(handle));
    Flip(Streamed(), dataOffset + k_rawChunk + 9); // chunk 1 of the file

    ASSERT_TRUE(OpenArchive(Streamed().c_str(), 0, 0, &handle));
    std::vector<uint8_t> loaded;
    uint64_t size = 0;
    ASSERT_TRUE(SFileLoadFile(handle, "data\\raw.bin", &loaded, &size, 0, 0));
    EXPECT_EQ(loaded, files[2].second);
    EXPECT_EQ(Count("Detected corruption for MD5 block #1"), 1);
    EXPECT_EQ(Count("Succeeded to re-read MD5"), 1);
    ASSERT_TRUE(CloseArchive(handle));
}

} // namespace
