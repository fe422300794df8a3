// Random rules files through the driver check's parser and evaluator, over
// two fixed adapters, as a downloaded rules file reaches them.
#include "backend/DriverCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

class TwoAdapters final : public Ostrane::VideoAdapterSource
{
public:
    uint32_t Count() override { return 2; }
    Ostrane::VideoAdapterFacts ReadAdapter(uint32_t index) override
    {
        Ostrane::VideoAdapterFacts a;
        a.vendorId = index == 0 ? 0x10DE : 0x1002;
        a.deviceId = 0x1234 + index;
        a.driverName = "driver";
        a.driverVersion[0] = 8;
        a.driverVersion[1] = 17;
        a.driverVersion[2] = 12;
        a.driverVersion[3] = static_cast<uint16_t>(5896 + index);
        a.description = "Card";
        a.videoMemoryMB = 256;
        a.shaderMajor = 3;
        return a;
    }
};

} // namespace

// The check writes a launcher-log entry per adapter into "Logs" under the
// working folder. A plain file of that name keeps millions of entries from
// filling the disk during a run: the log cannot open its file and drops them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (FILE* blocker = std::fopen("Logs", "a"))
        std::fclose(blocker);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    const std::string rules(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : DriverCheck::SplitFields(rules, '\n'))
        DriverCheck::ParseRule(line);
    TwoAdapters adapters;
    DriverCheck::Context context;
    const uint32_t status = DriverCheck::CheckSystemStatus(context, rules, adapters);
    if (status == 1 && context.outcome.kind != 1)
        abort();
    return 0;
}
