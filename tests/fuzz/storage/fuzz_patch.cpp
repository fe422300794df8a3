// Patch bytes through the container reader and the appliers: the patch is
// opened as a program would open it; its transform is also applied directly
// (a legacy patch's CRC check would otherwise stop nearly every input), and
// the bytes are also offered to the BSDiff applier as they are.
#include "Tavrenik/Storage/Patch.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Tavrenik::Patch;
    const std::vector<uint8_t> source(4096, 0x41);
    std::unique_ptr<Patch> patch = OpenPatch(data, static_cast<uint32_t>(size));
    if (patch)
    {
        const uint32_t sourceSize = std::min<uint32_t>(patch->GetSourceSize(), 4096);
        const uint32_t targetSize = std::min<uint32_t>(patch->GetTargetSize(), 1u << 20);
        std::vector<uint8_t> out(targetSize + 1);
        patch->Apply(source.data(), sourceSize, out.data(), targetSize);
        std::string message;
        patch->Verify(source.data(), sourceSize, &message);
        uint32_t transformSize = 0;
        if (const uint8_t* transform = patch->GetTransformData(&transformSize))
        {
            const Transform t{patch->GetTransformType(), transform, transformSize};
            ApplyTransform(t, out.data(), targetSize, source.data(), sourceSize);
        }
    }
    if (size >= 32)
    {
        std::vector<uint8_t> out(4096);
        for (uint32_t target : {0u, 64u, 4096u})
            BsdiffApply(data, static_cast<uint32_t>(size), out.data(), target, source.data(), 4096);
    }
    return 0;
}
