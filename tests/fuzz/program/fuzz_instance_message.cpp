// The single-instance channel's framing, as the running launcher reads what
// another process sent: never more than the frame, and a message read back
// frames to the same bytes.
#include "SingleApplication.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray received(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QString message;
    int consumed = 0;
    if (SingleApplication::ReadMessage(received, &message, &consumed) == SingleApplication::Frame::Complete)
    {
        if (consumed < 4 || consumed > received.size())
            std::abort();
        if (SingleApplication::FrameMessage(message) != received.left(consumed))
            std::abort();
    }
    return 0;
}
