// A version service's answer through the record parser the query uses,
// after the query record was formatted (as in the query itself).
#include "backend/VersionQuery.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    Ostrane::LdapSimpleParser parser("bz4");
    std::string body;
    parser.Format(body);
    parser.Parse(std::string(reinterpret_cast<const char*>(data), size));
    (void)parser.ResultAddress().size();
    return 0;
}
