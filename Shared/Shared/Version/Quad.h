// Four-part version numbers (such as video driver versions), most significant
// part first: parsed from downloaded and system texts, compared part by part,
// and written back as "a.b.c.d". The invalid quad is -1.-1.-1.-1.
#pragma once

#include <Tavrenik/Sys/Allocator_STL.h>

#include <cstdint>

namespace Version
{

class Quad
{
public:
    // The invalid quad.
    Quad();
    Quad(int32_t part0, int32_t part1, int32_t part2, int32_t part3);
    Quad(const Quad& other);
    Quad& operator=(const Quad& other);

    static constexpr int Size() { return 4; }

    // Part index 0 to 3; any other index is a programming error, reported
    // through the core assertion (the answer is then -1).
    int32_t operator[](int index) const;

    // "%d.%d.%d.%d" with scanf's reading of each number (leading blanks and a
    // sign allowed). Null or empty text, fewer than four numbers, a negative
    // part, a part beyond 32 bits or anything but blanks after the fourth
    // number give the invalid quad.
    static Quad Parse(const char* text);

    // -1, 0 or 1: the first differing part decides, as signed numbers.
    static int Compare(const Quad& a, const Quad& b);

    Tavrenik::Memory::String ToString() const;

    bool operator==(const Quad& other) const { return Compare(*this, other) == 0; }
    bool operator!=(const Quad& other) const { return Compare(*this, other) != 0; }
    bool operator<=(const Quad& other) const { return Compare(*this, other) != 1; }
    bool operator>=(const Quad& other) const { return Compare(*this, other) != -1; }

private:
    int32_t m_parts[4];
};

} // namespace Version
