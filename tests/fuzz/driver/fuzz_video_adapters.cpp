// Random adapter description files through the survey's fixture reader and
// the table it fills, as a file named by TAVRENIK_VIDEO_ADAPTERS reaches them.
#include "backend/HardwareSurvey.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    static const std::string path = "adapters-" + std::to_string(getpid()) + ".txt";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    const auto source = Ostrane::CreateFixtureAdapterSource(path);
    Ostrane::VideoAdapterTable table;
    Ostrane::SimpleSystemCheckEngine engine;
    engine.EnumerateVideoAdapters(table, *source);
    if (table.count > Ostrane::kMaxVideoAdapters)
        abort();
    for (uint32_t i = 0; i < table.count; ++i)
        if (std::memchr(table.descriptions[i], 0, sizeof table.descriptions[i]) == nullptr ||
            std::memchr(table.driverNames[i], 0, sizeof table.driverNames[i]) == nullptr)
            abort();
    return 0;
}
