// The Ogg-to-WAV converter against oggdec on synthesised files: identical
// PCM, the header of the image, failures that leave the output alone, and the
// memory stream's read and seek callbacks.
#include "Shared/OggConverter/OggConverter.h"

#include "SoundTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

uint32_t LE32(const uint8_t* at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

uint16_t LE16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// The PCM bytes of oggdec's output for a file (its data chunk).
QByteArray OggdecPcm(const std::string& ogg)
{
    TestSupport::TempFolder folder("oggdec");
    const std::string wav = folder.path() + "/ref.wav";
    SoundTest::RunCommand("oggdec -Q -o '" + wav + "' '" + ogg + "'");
    const QByteArray bytes = SoundTest::ReadFile(wav);
    const int data = bytes.indexOf("data");
    if (data < 0)
        return {};
    return bytes.mid(data + 8);
}

bool Convert(const QByteArray& ogg, Tavrenik::Util::DynamicBuffer& image)
{
    return ConvertOggToWav(ogg.constData(), static_cast<uint32_t>(ogg.size()), image);
}

TEST(OggConverter, PcmIsByteIdenticalToOggdec)
{
    for (const char* name : {"Stereo44100.ogg", "Mono22050.ogg", "Music.ogg"})
    {
        SCOPED_TRACE(name);
        const std::string path = SoundTest::MediaPath(name);
        const QByteArray reference = OggdecPcm(path);
        ASSERT_GT(reference.size(), 1000);
        Tavrenik::Util::DynamicBuffer image;
        ASSERT_TRUE(Convert(SoundTest::ReadFile(path), image));
        ASSERT_EQ(image.Size(), reference.size() + 44u);
        EXPECT_EQ(std::memcmp(image.Data() + 44, reference.constData(), static_cast<size_t>(reference.size())), 0);
    }
}

TEST(OggConverter, MonoAt22050GivesTheHeaderAndTwoBytesASample)
{
    const std::string path = SoundTest::MediaPath("Mono22050.ogg");
    const size_t samples = static_cast<size_t>(OggdecPcm(path).size()) / 2;
    EXPECT_EQ(samples, 11025u); // 0.5 s synthesised
    Tavrenik::Util::DynamicBuffer image;
    ASSERT_TRUE(Convert(SoundTest::ReadFile(path), image));
    ASSERT_EQ(image.Size(), 44 + 2 * samples);
    const uint8_t* h = image.Data();
    EXPECT_EQ(std::memcmp(h, "RIFF", 4), 0);
    EXPECT_EQ(LE32(h + 4), 2 * samples + 36);
    EXPECT_EQ(std::memcmp(h + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(LE32(h + 16), 16u);
    EXPECT_EQ(LE16(h + 20), 1);
    EXPECT_EQ(LE16(h + 22), 1);
    EXPECT_EQ(LE32(h + 24), 22050u);
    EXPECT_EQ(LE32(h + 28), 44100u);
    EXPECT_EQ(LE16(h + 32), 2);
    EXPECT_EQ(LE16(h + 34), 16);
    EXPECT_EQ(std::memcmp(h + 36, "data", 4), 0);
    EXPECT_EQ(LE32(h + 40), 2 * samples);
    // sox reads the image as what was synthesised.
    TestSupport::TempFolder folder("converted");
    const std::string out = folder.path() + "/image.wav";
    if (FILE* file = std::fopen(out.c_str(), "wb"))
    {
        std::fwrite(image.Data(), 1, image.Size(), file);
        std::fclose(file);
    }
    EXPECT_NEAR(SoundTest::SoxInfo(out, "-D"), 0.5, 0.001);
}

// Failures leave what the output held untouched.
TEST(OggConverter, FailuresLeaveTheOutputAlone)
{
    const QByteArray stereo = SoundTest::ReadFile(SoundTest::MediaPath("Stereo44100.ogg"));
    const QByteArray chained = SoundTest::ReadFile(SoundTest::MediaPath("Chained.ogg"));
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not Ogg", QByteArray("RIFF....WAVEfmt this is not an Ogg file at all")},
        {"cut after the first page", stereo.left(60)},
        {"chained parts of 22050 and 11025 Hz", chained},
        {"six channels", SoundTest::ReadFile(SoundTest::MediaPath("Surround.ogg"))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Tavrenik::Util::DynamicBuffer image;
        EXPECT_FALSE(Convert(c.bytes, image));
        EXPECT_EQ(image.Size(), 0u);
        Tavrenik::Util::DynamicBuffer kept(3);
        std::memcpy(kept.Data(), "abc", 3);
        EXPECT_FALSE(Convert(c.bytes, kept));
        ASSERT_EQ(kept.Size(), 3u);
        EXPECT_EQ(std::memcmp(kept.Data(), "abc", 3), 0);
    }
    Tavrenik::Util::DynamicBuffer image;
    EXPECT_FALSE(ConvertOggToWav(nullptr, 100, image));
}

// The image may not outgrow its header's sizes; the same bound, made small.
TEST(OggConverter, AnImageBeyondItsSizeBoundFails)
{
    const QByteArray mono = SoundTest::ReadFile(SoundTest::MediaPath("Mono22050.ogg"));
    const uint64_t size = 44 + 2 * 11025;
    Tavrenik::Util::DynamicBuffer image;
    EXPECT_TRUE(OggConverter::Convert(mono.constData(), static_cast<uint32_t>(mono.size()), image, size));
    EXPECT_EQ(image.Size(), size);
    Tavrenik::Util::DynamicBuffer small;
    EXPECT_FALSE(OggConverter::Convert(mono.constData(), static_cast<uint32_t>(mono.size()), small, size - 1));
    EXPECT_EQ(small.Size(), 0u);
}

TEST(OggConverter, MemoryStreamSeeks)
{
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case
    {
        uint32_t cursor;
        int64_t offset;
        int whence;
        int result;
        uint32_t after;
    };
    const Case cases[] = {
        {4, 0, SEEK_SET, 0, 0},
        {4, 10, SEEK_SET, 0, 10},
        {4, 11, SEEK_SET, -1, 4},
        {4, -1, SEEK_SET, -1, 4},
        {4, 3, SEEK_CUR, 0, 7},
        {4, -4, SEEK_CUR, 0, 0},
        {4, -5, SEEK_CUR, -1, 4},
        {4, 0, SEEK_END, 0, 10},
        {4, 1, SEEK_END, -1, 4},
        {4, -10, SEEK_END, 0, 0},
        {4, 7, 99, 0, 4},
        // An offset whose low 32 bits are in range is still beyond the end.
        {4, (int64_t{1} << 32) + 2, SEEK_SET, -1, 4},
        {4, (int64_t{1} << 32), SEEK_CUR, -1, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " whence " << c.whence);
        OggMemoryStream stream{bytes, 10, c.cursor};
        EXPECT_EQ(OggConverter::Seek(&stream, c.offset, c.whence), c.result);
        EXPECT_EQ(stream.m_cursor, c.after);
        EXPECT_EQ(OggConverter::Tell(&stream), static_cast<long>(c.after));
    }
}

TEST(OggConverter, MemoryStreamReadsWholeItemsUpToTheEnd)
{
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    OggMemoryStream stream{bytes, 10, 0};
    uint8_t out[16] = {};
    EXPECT_EQ(OggConverter::Read(out, 1, 4, &stream), 4u);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(OggConverter::Read(out, 4, 2, &stream), 1u); // 6 bytes left: one whole item of 4
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(stream.m_cursor, 8u);
    EXPECT_EQ(OggConverter::Read(out, 1, 16, &stream), 2u);
    EXPECT_EQ(OggConverter::Read(out, 1, 16, &stream), 0u);
    EXPECT_EQ(OggConverter::Close(&stream), 0);
    EXPECT_EQ(stream.m_cursor, 10u);
}

} // namespace
