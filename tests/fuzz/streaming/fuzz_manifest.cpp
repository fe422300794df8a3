// Manifest texts, as a manifest file on disk brings them: the reader that
// LoadManifestFile uses, then the lookups a streamed read makes with what it
// accepted (server choice, the requests of a read, the folder listings).
#include "streaming/Manifest.h"
#include "streaming/Transport.h"

#include "Tavrenik/Sys/File.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace Streaming = Tavrenik::Streaming;
    if (size > 65536)
        return 0;
    const bool local = size > 0 && (data[0] & 1);
    if (Streaming::LoadManifestText(reinterpret_cast<const char*>(data), size, "/tmp/fuzz-streaming-root", local))
    {
        Tavrenik::Memory::Vector<Streaming::Manifests::FileItem> items;
        {
            std::lock_guard<std::recursive_mutex> guard(Streaming::RegistryLock());
            if (Streaming::StreamingRegistry* registry = Streaming::GetRegistry(false))
                for (const auto& entry : registry->items)
                    items.push_back(entry.second);
        }
        for (const auto& item : items)
        {
            const Tavrenik::Memory::String server = Streaming::Transport::ChooseServer(item);
            uint32_t firstChunkOffset = 0;
            if (item.size > 0 && (!item.chunked || item.partSize >= 1024))
                Streaming::Transport::PlanRequests(item, server + item.address, item.size,
                                                   static_cast<int64_t>(item.size / 2), 4096, firstChunkOffset);
        }
        Streaming::ListStreamedFiles("/tmp/fuzz-streaming-root");
        Streaming::ListStreamedFolders("/tmp/fuzz-streaming-root/a");
    }
    Streaming::DestroyRegistry();
    return 0;
}
