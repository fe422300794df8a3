// The conversion record of the positional formatter (private to the string
// unit; tests include it to check the parser on its own).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tavrenik::String
{

// What a conversion takes from the argument list.
enum class ArgKind : uint8_t
{
    None, // "%%"
    Int32,
    Int64,
    Double,
    Pointer
};

// Limits of the formatter.
inline constexpr int k_maxConversions = 64;
inline constexpr size_t k_maxConversionLength = 63; // bytes from '%' through the conversion character

struct Conversion
{
    size_t length; // bytes of the format from '%' through the conversion character
    int position;  // argument position from 1; 0 for "%%"
    ArgKind kind;
    char type;                                  // the conversion character as written
    char libcFormat[k_maxConversionLength + 8]; // text for the platform printf: no "n$", "ll" for 64-bit
};

// Parses the conversion that starts at text[0] ('%'). A conversion without
// "n$" takes nextPosition. False when the conversion is not one the formatter
// accepts.
bool ParseConversion(const char* text, int nextPosition, Conversion& out);

} // namespace Tavrenik::String
