// Child program for the process tests. "report FILE ARGS..." writes its
// argument count, its arguments and its open descriptors to FILE, one per
// line; "sleep SECONDS" sleeps; "exit CODE" ends at once.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "report") == 0)
    {
        DIR* fds = opendir("/proc/self/fd");
        if (fds == nullptr)
            return 3;
        std::string descriptors;
        while (const dirent* entry = readdir(fds))
        {
            if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == dirfd(fds))
                continue;
            descriptors += " ";
            descriptors += entry->d_name;
        }
        closedir(fds);
        FILE* out = std::fopen(argv[2], "w");
        if (out == nullptr)
            return 4;
        std::fprintf(out, "argc=%d\n", argc);
        for (int i = 0; i < argc; ++i)
            std::fprintf(out, "argv[%d]=%s\n", i, argv[i]);
        std::fprintf(out, "fds=%s\n", descriptors.c_str());
        std::fclose(out);
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "sleep") == 0)
    {
        sleep(static_cast<unsigned>(std::atoi(argv[2])));
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "exit") == 0)
        return std::atoi(argv[2]);
    return 2;
}
