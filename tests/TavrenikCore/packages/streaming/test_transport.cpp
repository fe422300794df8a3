// The streaming transport: server choice by time of day and weight (with an
// injected clock and generator), the mapping of reads onto part files, chunk
// checks against Python's hashlib, and downloads from the loopback range
// server with its faults: short bodies, delays, 404, ignored ranges, 304.
// Last, one file streamed end to end through the core file stack.
#include "streaming/Manifest.h"
#include "streaming/StreamingLayer.h"
#include "streaming/Transport.h"

#include "StreamingTestSupport.h"

#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Sys/Time.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
namespace File = Tavrenik::File;
namespace Streaming = Tavrenik::Streaming;
namespace Transport = Tavrenik::Streaming::Transport;
using Tavrenik::Memory::String;
using StreamingTest::Pattern;
using TestSupport::ReadFile;
using StreamingTest::WriteAll;

// Writes the server form of a file with Python's hashlib: part files of
// `part` data bytes, each chunk followed by its MD5 in hexadecimal.
const char* k_partMaker = R"(
import hashlib, sys
src, base, chunk, part = open(sys.argv[1]).read().split()
chunk, part = int(chunk), int(part)
data = open(src, 'rb').read()
for p in range(0, max(1, (len(data) + part - 1) // part)):
    piece = data[p * part:(p + 1) * part]
    out = b''
    for at in range(0, len(piece), chunk):
        c = piece[at:at + chunk]
        out += c + hashlib.md5(c).hexdigest().encode()
    open('%s.%d' % (base, p), 'wb').write(out)
print('ok')
)";

void MakeServerParts(const std::string& source, const std::string& base, size_t chunk, size_t part)
{
    const auto out = TestSupport::RunPython(k_partMaker, {source + " " + base + " " + std::to_string(chunk) + " " +
                                                          std::to_string(part)});
    ASSERT_EQ(out, std::vector<std::string>{"ok"});
}

int64_t s_now = 0;
int64_t FixedClock()
{
    return s_now;
}

int64_t At(int hour, int minute)
{
    Tavrenik::Time::TimeRec rec{2026, 3, 14, hour, minute, 30, 0, 0, 0};
    return Tavrenik::Time::FromCalendar(rec);
}

// Answers 0, 1, 2, ... modulo n.
class CountingGenerator final : public Streaming::ManifestRandomNumberGenerator
{
public:
    uint32_t Random(uint32_t n) override { return m_next++ % n; }

private:
    uint32_t m_next = 0;
};

class TransportTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(folder.path().empty()); }
    void TearDown() override
    {
        Streaming::DestroyRegistry();
        Transport::SetClock(nullptr);
        Transport::Options() = Transport::TransportOptions();
    }
    void Load(const std::string& text)
    {
        String error;
        ASSERT_TRUE(Streaming::LoadManifestText(text.data(), text.size(), folder.path().c_str(), true, &error))
            << error;
    }
    Streaming::Manifests::FileItem Item(const std::string& relative)
    {
        Streaming::Manifests::FileItem item;
        const String canonical = Tavrenik::Inode::GetCanonicalPath((folder.path() + "/" + relative).c_str());
        EXPECT_TRUE(Streaming::FindItem(canonical.c_str(), item)) << relative;
        return item;
    }
    String Canonical(const std::string& relative)
    {
        return Tavrenik::Inode::GetCanonicalPath((folder.path() + "/" + relative).c_str());
    }

    TestSupport::TempFolder folder{"transport"};
};

TEST_F(TransportTest, AServerWhoseWeightDropsToZeroAtSixIsNotChosenUntilMidnight)
{
    Load("[timeslot morning]\nstart=0:00\nweight=100\n"
         "[timeslot evening]\nstart=18:00\nweight=0\n"
         "[server day]\nlocation=http://day/\ntimeslotid=morning\ntimeslotid=evening\n"
         "[server always]\nlocation=http://always/\n"
         "[file only-day.bin]\nsize=1\nservers=day\n"
         "[file both.bin]\nsize=1\nservers=day,always\n");
    Transport::SetClock(&FixedClock);
    const auto onlyDay = Item("only-day.bin");
    const auto both = Item("both.bin");
    for (auto [hour, minute, chosen] : {std::tuple{0, 0, true}, {12, 0, true}, {17, 59, true}, {18, 0, false},
                                        {21, 30, false}, {23, 59, false}})
    {
        s_now = At(hour, minute);
        EXPECT_EQ(Transport::ChooseServer(onlyDay) == "http://day/", chosen) << hour << ":" << minute;
        if (!chosen)
        {
            for (int i = 0; i < 50; ++i)
                EXPECT_EQ(Transport::ChooseServer(both), "http://always/");
        }
    }
}

TEST_F(TransportTest, WeightsShareTheChoices)
{
    Load("[timeslot thirty]\nstart=0:00\nweight=30\n"
         "[timeslot seventy]\nstart=0:00\nweight=70\n"
         "[server a]\nlocation=http://a/\ntimeslotid=thirty\n"
         "[server b]\nlocation=http://b/\ntimeslotid=seventy\n"
         "[server ghost-free]\nlocation=http://c/\ntimeslotid=thirty\n"
         "[file f.bin]\nsize=1\nservers=a,missing,b\n");
    Streaming::SetRandomNumberGenerator(std::make_unique<CountingGenerator>());
    const auto item = Item("f.bin");
    int a = 0, b = 0;
    for (int i = 0; i < 100; ++i)
    {
        const String chosen = Transport::ChooseServer(item);
        a += chosen == "http://a/";
        b += chosen == "http://b/";
    }
    EXPECT_EQ(a, 30);
    EXPECT_EQ(b, 70);
    std::lock_guard<std::recursive_mutex> guard(Streaming::RegistryLock());
    EXPECT_EQ(Streaming::GetRegistry(false)->servers["a"].selectionCount, 30u);
    EXPECT_EQ(Streaming::GetRegistry(false)->servers["ghost-free"].selectionCount, 0u) << "not one of the item's";
}

TEST_F(TransportTest, ItemsWithoutServersChooseAmongAllActiveOnes)
{
    Load("[server a]\nlocation=http://a/\n[server b]\nlocation=http://b/\n[file f.bin]\nsize=1\n");
    Streaming::SetRandomNumberGenerator(std::make_unique<CountingGenerator>());
    const auto item = Item("f.bin");
    EXPECT_EQ(Transport::ChooseServer(item), "http://a/"); // 0 of 200
    EXPECT_EQ(Transport::ChooseServer(item), "http://a/"); // 1
    {
        std::lock_guard<std::recursive_mutex> guard(Streaming::RegistryLock());
        Streaming::GetRegistry(false)->servers["a"].active = 0;
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Transport::ChooseServer(item), "http://b/");
    {
        std::lock_guard<std::recursive_mutex> guard(Streaming::RegistryLock());
        Streaming::GetRegistry(false)->servers["b"].active = 0;
    }
    EXPECT_EQ(Transport::ChooseServer(item), "");
}

TEST_F(TransportTest, ReadsMapOntoPartFilesAndTheirChecksums)
{
    struct Case
    {
        uint32_t chunk;
        uint64_t part;
        uint64_t size;
        int64_t offset;
        uint32_t length;
        std::vector<std::tuple<std::string, int64_t, int64_t>> requests;
        uint32_t firstChunkOffset;
    } cases[] = {
        // The second chunk and its MD5 text, 476 bytes in.
        {1024, 1048576, 4000000, 1500, 100, {{"X.0", 1056, 2111}}, 476},
        // Across a part boundary: the last chunk of part 0, the first of part 1.
        {1024, 4096, 10000, 4000, 200, {{"X.0", 3168, 4223}, {"X.1", 0, 1055}}, 928},
        // The file's short last chunk.
        {1024, 4096, 2500, 2400, 100, {{"X.0", 2112, 2595}}, 352},
        // A whole part and a piece of the next.
        {1024, 2048, 8192, 0, 3000, {{"X.0", 0, 2111}, {"X.1", 0, 1055}}, 0},
        // A chunk size without a part size: no request at all.
        {1024, 0, 4096, 0, 10, {}, 0},
    };
    for (const Case& c : cases)
    {
        Streaming::Manifests::FileItem item;
        item.chunked = true;
        item.chunkSize = c.chunk;
        item.partSize = c.part;
        uint32_t firstChunkOffset = 99;
        const auto requests = Transport::PlanRequests(item, "X", c.size, c.offset, c.length, firstChunkOffset);
        std::vector<std::tuple<std::string, int64_t, int64_t>> got;
        for (const auto& r : requests)
            got.emplace_back(std::string(r.address.c_str()), r.first, r.last);
        EXPECT_EQ(got, c.requests) << c.offset;
        if (!c.requests.empty())
        {
            EXPECT_EQ(firstChunkOffset, c.firstChunkOffset);
        }
    }
    Streaming::Manifests::FileItem plain;
    uint32_t ignored = 0;
    const auto one = Transport::PlanRequests(plain, "Y", 100, 10, 20, ignored);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].first, 10);
    EXPECT_EQ(one[0].last, 29);
    EXPECT_EQ(one[0].wanted, 20u);
}

TEST(TransportTimeout, DoublesUpToItsCap)
{
    uint32_t ms = 10000;
    std::vector<uint32_t> seen;
    for (int attempt = 0; attempt < 40; ++attempt)
        seen.push_back(ms = Transport::NextTimeout(ms));
    EXPECT_EQ(seen[0], 20000u);
    EXPECT_EQ(seen[1], 40000u);
    EXPECT_EQ(seen[2], Transport::k_maxTimeoutMs);
    EXPECT_EQ(seen.back(), Transport::k_maxTimeoutMs) << "no overflow after many attempts";
    EXPECT_EQ(Transport::NextTimeout(0xFFFFFFFFu), Transport::k_maxTimeoutMs);
}

TEST_F(TransportTest, ChunkChecksAgreeWithHashlib)
{
    const std::string data = Pattern(3000, 5);
    WriteAll(folder.path() + "/source.bin", data);
    MakeServerParts(folder.path() + "/source.bin", folder.path() + "/server.bin", 1024, 4096);
    const std::string text = ReadFile(folder.path() + "/server.bin.0");
    ASSERT_EQ(text.size(), 3000u + 3 * 32);
    String target(text.data(), text.size());
    EXPECT_TRUE(Transport::VerifyChunks(target, 1024));
    EXPECT_EQ(std::string(target.data(), 3000), data) << "the data moved to the front";
    EXPECT_EQ(target.size(), text.size());

    String upper(text.data(), text.size());
    for (size_t i = 1024; i < 1024 + 32; ++i)
        upper[i] = static_cast<char>(std::toupper(upper[i]));
    EXPECT_TRUE(Transport::VerifyChunks(upper, 1024));

    for (size_t flip : {size_t{0}, size_t{1024 + 32 + 5}, text.size() - 40, text.size() - 1})
    {
        String bad(text.data(), text.size());
        bad[flip] = static_cast<char>(bad[flip] ^ 0x01);
        EXPECT_FALSE(Transport::VerifyChunks(bad, 1024)) << flip;
    }
    String empty;
    EXPECT_FALSE(Transport::VerifyChunks(empty, 1024));
    String shortTail(text.data(), 1024 + 32 + 20);
    EXPECT_FALSE(Transport::VerifyChunks(shortTail, 1024));
}

// Downloads from the loopback range server.
class TransportServerTest : public TransportTest
{
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        serverRoot = folder.path() + "/www";
        plain = Pattern(100000, 21);
        WriteAll(serverRoot + "/plain.bin", plain);
        chunked = Pattern(5 * 1024 + 77, 22);
        WriteAll(folder.path() + "/chunked.src", chunked);
        MakeServerParts(folder.path() + "/chunked.src", serverRoot + "/chunked.bin", 1024, 2048);
        server = std::make_unique<StreamingTest::RangeServer>(serverRoot);
        ASSERT_TRUE(server->Running());
        Load("[server web]\nlocation=" + std::string(server->Url("/").c_str()) +
             "\nmaxretry=3\n"
             "[file plain.bin]\nsize=" + std::to_string(plain.size()) + "\naddress=plain\naddress2=.bin\n"
             "[file chunked.bin]\nsize=" + std::to_string(chunked.size()) +
             "\naddress=chunked.bin\nchunksize=1024\npartsize=2048\n");
        Tavrenik::Error::SetLastError(0);
    }
    void TearDown() override
    {
        server.reset();
        TransportTest::TearDown();
    }

    bool Read(const std::string& name, int64_t offset, uint32_t length, std::string& out)
    {
        Tavrenik::Storage::HttpSource source(Canonical(name).c_str(), name == "plain.bin" ? plain.size() : chunked.size());
        out.assign(length, '\0');
        return source.Read(out.data(), offset, length);
    }
    std::string LastErrorText()
    {
        const Tavrenik::Error::ErrorEntry* entry = Tavrenik::Error::GetErrorStack();
        return entry ? entry->text : "";
    }

    std::string serverRoot;
    std::string plain;
    std::string chunked;
    std::unique_ptr<StreamingTest::RangeServer> server;
};

TEST_F(TransportServerTest, RangesOfPlainAndChunkedItems)
{
    Transport::Options().cookieName = "session";
    Transport::Options().cookieData = "s3cr3t";
    std::string out;
    ASSERT_TRUE(Read("plain.bin", 12345, 5000, out));
    EXPECT_EQ(out, plain.substr(12345, 5000));
    // Across the part boundary at 2048, with the checks of three chunks.
    ASSERT_TRUE(Read("chunked.bin", 1500, 1000, out)) << LastErrorText();
    EXPECT_EQ(out, chunked.substr(1500, 1000));
    ASSERT_TRUE(Read("chunked.bin", 5 * 1024, 77, out));
    EXPECT_EQ(out, chunked.substr(5 * 1024));
    const auto log = server->Log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_NE(log[0].find("\"path\": \"/plain.bin\", \"range\": \"bytes=12345-17344\""), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("session=s3cr3t"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("\"/chunked.bin.0\", \"range\": \"bytes=1056-2111\""), std::string::npos) << log[1];
    EXPECT_NE(log[2].find("\"/chunked.bin.1\", \"range\": \"bytes=0-1055\""), std::string::npos) << log[2];
    EXPECT_NE(log[3].find("\"/chunked.bin.2\", \"range\": \"bytes=1056-1164\""), std::string::npos) << log[3];
}

TEST_F(TransportServerTest, AFlippedByteFailsTheMd5Check)
{
    std::string part = ReadFile(serverRoot + "/chunked.bin.1");
    part[10] = static_cast<char>(part[10] ^ 0x20);
    WriteAll(serverRoot + "/chunked.bin.1", part);
    std::string out;
    EXPECT_FALSE(Read("chunked.bin", 2048, 100, out));
    EXPECT_EQ(LastErrorText(), "MD5 check failed - " + std::string(server->Url("/chunked.bin").c_str()));
    EXPECT_EQ(server->Log().size(), 3u) << "each of the three attempts";
    EXPECT_TRUE(Read("chunked.bin", 0, 100, out)) << "the other part is sound";
}

TEST_F(TransportServerTest, FaultsAreRetriedAndReportedNeverTakenAsData)
{
    struct Case
    {
        const char* mode;
        int times;
        int64_t offset;
        bool succeeds;
        size_t requests;
        const char* error;
    } cases[] = {
        {"short", 2, 100, true, 3, ""},
        {"short", 5, 100, false, 3, "DownloadURL failed"},
        {"notfound", 5, 100, false, 3, "DownloadURL failed - File not found"},
        {"ignorerange", 5, 100, false, 3, "DownloadURL failed"},
        {"ignorerange", 5, 0, true, 1, ""},
        {"notmodified", 5, 100, false, 3, "DownloadURL failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " x" + std::to_string(c.times));
        server->ClearLog();
        server->Fault(c.mode, c.times);
        std::string out;
        EXPECT_EQ(Read("plain.bin", c.offset, 1000, out), c.succeeds);
        if (c.succeeds)
        {
            EXPECT_EQ(out, plain.substr(c.offset, 1000));
        }
        else
            EXPECT_EQ(LastErrorText(), std::string(c.error) + " - " + std::string(server->Url("/plain.bin").c_str()));
        EXPECT_EQ(server->Log().size(), c.requests);
        server->Fault("", 0);
    }
}

TEST_F(TransportServerTest, ASmallerRangeThanAskedIsReportedShort)
{
    // The manifest claims more than the server holds: the answer is cut.
    Load("[file liar.bin]\nsize=200000\naddress=plain.bin\n");
    Tavrenik::Storage::HttpSource source(Canonical("liar.bin").c_str(), 200000);
    std::string out(1000, '\0');
    EXPECT_FALSE(source.Read(out.data(), static_cast<int64_t>(plain.size()) - 10, 1000));
    EXPECT_EQ(LastErrorText(), "Downloaded smaller than expected - " + std::string(server->Url("/plain.bin").c_str()));
}

TEST_F(TransportServerTest, ATimedOutAttemptDoublesTheNextTimeOut)
{
    Transport::Options().timeoutMs = 600;
    server->Fault("delay", 2, 900);
    std::string out;
    // Attempt 1 gives up after 600 ms; attempt 2 waits 1200 ms, long enough.
    EXPECT_TRUE(Read("plain.bin", 0, 100, out)) << LastErrorText();
    EXPECT_EQ(out, plain.substr(0, 100));
    EXPECT_EQ(server->Log().size(), 2u);

    server->ClearLog();
    Transport::Options().timeoutMs = 200; // 200, 400 and 800 ms: each too short
    server->Fault("delay", 3, 1500);
    EXPECT_FALSE(Read("plain.bin", 0, 100, out));
    EXPECT_EQ(LastErrorText(), "DownloadURL failed - Timed out - " + std::string(server->Url("/plain.bin").c_str()));
}

TEST_F(TransportServerTest, AFailingServerThatMayBeSwitchedOffIs)
{
    Load("[server flaky]\nlocation=" + std::string(server->Url("/missing/").c_str()) +
         "\ncandeactivate=1\nmaxretry=1\n"
         "[server sound]\nlocation=" + std::string(server->Url("/").c_str()) + "\n"
         "[file gone.bin]\nsize=10\naddress=x.bin\nservers=flaky,sound\n");
    Streaming::SetRandomNumberGenerator(std::make_unique<CountingGenerator>()); // first draw: flaky
    Tavrenik::Storage::HttpSource source(Canonical("gone.bin").c_str(), 10);
    char out[10];
    EXPECT_FALSE(source.Read(out, 0, 10));
    std::lock_guard<std::recursive_mutex> guard(Streaming::RegistryLock());
    EXPECT_EQ(Streaming::GetRegistry(false)->servers["flaky"].active, 0u);
    EXPECT_EQ(Streaming::GetRegistry(false)->servers["sound"].active, 1u) << "its manifest keeps it on";
}

TEST_F(TransportServerTest, AFileStreamedThroughTheFileStackIsKeptAndReadBackWithTheServerStopped)
{
    namespace Storage = Tavrenik::Storage;
    // A streamed file of whole chunks and a short tail, cut into 64 KiB parts.
    const std::string data = Pattern(7 * Storage::k_chunkSize + 1234, 23);
    WriteAll(folder.path() + "/game.src", data);
    MakeServerParts(folder.path() + "/game.src", serverRoot + "/game.pak", Storage::k_chunkSize, 4 * Storage::k_chunkSize);
    Load("[file install/game.pak]\nsize=" + std::to_string(data.size()) +
         "\ncontentid=42\naddress=game.pak\nchunksize=16384\npartsize=65536\nservers=web\n");
    ASSERT_TRUE(Storage::StartStreaming());
    const std::string path = folder.path() + "/install/game.pak";
    auto readAll = [&](std::string& out) {
        File::StreamRecord* file = nullptr;
        if (!File::Open(path.c_str(), File::Mode::read, &file))
            return false;
        out.assign(data.size(), '\0');
        bool ok = true;
        // A small read inside a chunk, then the rest in uneven pieces.
        for (int64_t at = 0; at < static_cast<int64_t>(data.size()) && ok;)
        {
            const uint32_t piece = static_cast<uint32_t>(std::min<int64_t>(at == 0 ? 10 : 40000, data.size() - at));
            ok = File::ReadBytesAt(file, out.data() + at, at, piece, 0);
            at += piece;
        }
        File::Close(file);
        return ok;
    };
    std::string first;
    ASSERT_TRUE(readAll(first)) << LastErrorText();
    EXPECT_EQ(first, data);
    for (int i = 0; i < 500 && Storage::StorageSystem::Instance().GetCurrentChunks() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(server->Log().size(), 0u);

    server->Stop();
    std::string second;
    ASSERT_TRUE(readAll(second)) << LastErrorText();
    EXPECT_EQ(second, data);

    File::FileStackLayer* top = File::GetTopLayer();
    File::PopLayer(top);
    Storage::ShutdownStreaming();
    // The copy on disk: the data, every bit set, the "ptv3" trailer.
    const std::string onDisk = ReadFile(path);
    ASSERT_EQ(onDisk.size(), data.size() + 1 + 24);
    EXPECT_EQ(onDisk.substr(0, data.size()), data);
    EXPECT_EQ(static_cast<uint8_t>(onDisk[data.size()]), 0xFF);
    EXPECT_EQ(onDisk.substr(data.size() + 1, 4), "ptv3");
}

} // namespace
