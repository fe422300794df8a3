// The stand-in crash reporter. The core starts it with the text report's
// path after a crash; it records what it was given beside itself, in
// "reporter-record.txt": the number of arguments, each argument on its own
// line, how many descriptors above the standard three it inherited, then the
// report's contents. It exits 0 when it could record all of
// it, 1 otherwise.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

int main(int argc, char** argv)
{
    // Counted before this program opens anything itself.
    int inherited = 0;
    for (int fd = 3; fd < 1024; ++fd)
        inherited += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return 1;
    std::ofstream record(self.parent_path() / "reporter-record.txt", std::ios::binary | std::ios::trunc);
    record << "arguments: " << argc - 1 << "\n";
    for (int i = 1; i < argc; ++i)
        record << "argument: " << argv[i] << "\n";
    record << "inherited descriptors: " << inherited << "\n";
    bool complete = static_cast<bool>(record);
    if (argc == 2)
    {
        std::ifstream report(argv[1], std::ios::binary);
        record << "report:\n" << report.rdbuf();
        complete = complete && report.good();
    }
    record.flush();
    return complete && record ? 0 : 1;
}
