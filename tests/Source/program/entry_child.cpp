// The launcher entry's preparation steps in a child of the entry tests:
//   entry_child cwd    prints the working folder after InitWorkingDirectory
//   entry_child crash  installs crash reporting, then faults
#include "ProgramEntry.h"

#include <Tavrenik/Sys/File.h>

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    Ostrane::InitWorkingDirectory();
    if (std::strcmp(argv[1], "cwd") == 0)
    {
        char folder[1024];
        if (!Tavrenik::File::GetWorkingDirectory(folder, sizeof(folder)))
            return 1;
        std::printf("%s\n", folder);
        return 0;
    }
    if (std::strcmp(argv[1], "crash") == 0)
    {
        Ostrane::InstallCrashReporting();
        std::printf("reporter %s\n", Ostrane::FindErrorReporter().c_str());
        std::fflush(stdout);
        std::raise(SIGSEGV);
        return 0;
    }
    return 2;
}
