// The sound system's WAV reader and its name-keyed cache map.
#include "Sound/SoundNameMap.h"
#include "Sound/SoundWav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutId(std::vector<uint8_t>& out, const char* id)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(id[i]));
}

// A WAV image: RIFF header, optional chunk before "fmt ", a fmt chunk of
// fmtSize bytes (16 real ones, the rest zero), an optional pad byte, then a
// data chunk declaring dataSize and holding pcm bytes.
std::vector<uint8_t> MakeWav(uint32_t fmtSize, bool padAfterFmt, uint32_t dataSize, size_t pcm,
                             bool listFirst = false)
{
    std::vector<uint8_t> out;
    PutId(out, "RIFF");
    Put32(out, 0); // not checked
    PutId(out, "WAVE");
    if (listFirst)
    {
        PutId(out, "LIST");
        Put32(out, 3);
        out.insert(out.end(), {'a', 'b', 'c'});
    }
    PutId(out, "fmt ");
    Put32(out, fmtSize);
    Put16(out, 1);
    Put16(out, 2);
    Put32(out, 22050);
    Put32(out, 88200);
    Put16(out, 4);
    Put16(out, 16);
    for (uint32_t i = 16; i < fmtSize; ++i)
        out.push_back(0);
    if (padAfterFmt)
        out.push_back(0);
    PutId(out, "data");
    Put32(out, dataSize);
    for (size_t i = 0; i < pcm; ++i)
        out.push_back(static_cast<uint8_t>(i));
    return out;
}

TEST(SoundWav, ReadsTheFormatAndThePcm)
{
    const std::vector<uint8_t> wav = MakeWav(16, false, 8, 8);
    WavData data{};
    ASSERT_TRUE(ParseWavData(wav.data(), wav.size(), data));
    EXPECT_EQ(data.format.formatTag, 1);
    EXPECT_EQ(data.format.channels, 2);
    EXPECT_EQ(data.format.samplesPerSec, 22050u);
    EXPECT_EQ(data.format.avgBytesPerSec, 88200u);
    EXPECT_EQ(data.format.blockAlign, 4);
    EXPECT_EQ(data.format.bitsPerSample, 16);
    EXPECT_EQ(data.format.extraSize, 0);
    EXPECT_EQ(data.pcm, wav.data() + 44);
    EXPECT_EQ(data.pcmBytes, 8u);
}

TEST(SoundWav, ChunksAreSkippedByExactlyTheirSize)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool parses;
        size_t pcmOffset;
    };
    const Case cases[] = {
        // An odd fmt chunk is followed at once by the next chunk, no pad byte.
        {"odd fmt, no pad", MakeWav(17, false, 4, 4), true, 12 + 8 + 17 + 8},
        {"odd fmt with a pad byte", MakeWav(17, true, 4, 4), false, 0},
        {"an odd chunk before fmt", MakeWav(16, false, 4, 4, true), true, 12 + 11 + 24 + 8},
        {"fmt of 18 bytes", MakeWav(18, false, 2, 2), true, 12 + 26 + 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WavData data{};
        ASSERT_EQ(ParseWavData(c.bytes.data(), c.bytes.size(), data), c.parses);
        if (c.parses)
        {
            EXPECT_EQ(data.pcm - c.bytes.data(), static_cast<ptrdiff_t>(c.pcmOffset));
        }
    }
}

TEST(SoundWav, RefusesWhatIsNotAPlainWav)
{
    std::vector<uint8_t> notRiff = MakeWav(16, false, 4, 4);
    notRiff[0] = 'X';
    std::vector<uint8_t> notWave = MakeWav(16, false, 4, 4);
    notWave[8] = 'X';
    std::vector<uint8_t> noData = MakeWav(16, false, 4, 4);
    std::memcpy(noData.data() + 36, "junk", 4);
    std::vector<uint8_t> eleven = MakeWav(16, false, 0, 0);
    eleven.resize(11);
    // A 32-bit size that would wrap a 32-bit sum.
    std::vector<uint8_t> hugeFmt = MakeWav(16, false, 4, 4);
    const uint8_t huge[4] = {0xF0, 0xFF, 0xFF, 0xFF};
    std::memcpy(hugeFmt.data() + 16, huge, 4);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"eleven bytes", eleven},
        {"no RIFF", notRiff},
        {"no WAVE", notWave},
        {"fmt below 16 bytes", MakeWav(14, false, 0, 0)},
        {"no data chunk", noData},
        {"data larger than what remains", MakeWav(16, false, 9, 8)},
        {"data of 4 GiB - 1", MakeWav(16, false, 0xFFFFFFFFu, 8)},
        {"fmt of 4 GiB - 16", hugeFmt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WavData data{};
        EXPECT_FALSE(ParseWavData(c.bytes.data(), c.bytes.size(), data));
    }
    WavData data{};
    EXPECT_FALSE(ParseWavData(nullptr, 100, data));
}

TEST(SoundNameMap, FindsNamesWithoutRegardToCaseAndGrowsByDoubling)
{
    SoundNameMap<int> map;
    EXPECT_EQ(map.Find(":Hover.wav"), nullptr);
    map.Insert(":Hover.wav", 1);
    EXPECT_EQ(map.Capacity(), 8u);
    ASSERT_NE(map.Find(":HOVER.WAV"), nullptr);
    EXPECT_EQ(*map.Find(":hover.wav"), 1);
    EXPECT_EQ(map.Find(":Hover.ogg"), nullptr);
    const std::string longName = ":" + std::string(100, 'x') + ".wav";
    map.Insert(longName.c_str(), 2);
    for (int i = 0; i < 30; ++i)
        map.Insert((":Sound" + std::to_string(i) + ".wav").c_str(), 100 + i);
    EXPECT_EQ(map.Size(), 32u);
    EXPECT_EQ(map.Capacity(), 64u); // doubled when three quarters full: 8, 16, 32, 64
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(*map.Find((":SOUND" + std::to_string(i) + ".WAV").c_str()), 100 + i);
    EXPECT_EQ(*map.Find(longName.c_str()), 2);
    EXPECT_EQ(SoundNameMap<int>::HashOf("a") & 0x80000000u, 0x80000000u);
    map.Clear();
    EXPECT_EQ(map.Find(":Hover.wav"), nullptr);
}

TEST(SoundNameMapDeathTest, InsertingANameTwiceIsAProgrammingError)
{
    EXPECT_DEATH(
        {
            SoundNameMap<int> map;
            map.Insert(":Hover.wav", 1);
            map.Insert(":HOVER.wav", 2);
        },
        "!found");
}

} // namespace
