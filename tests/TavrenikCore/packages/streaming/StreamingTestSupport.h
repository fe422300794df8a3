// Pieces shared by the streaming tests: the loopback range server, server
// files in the chunk-and-MD5 form, child processes with their output, and
// small file helpers.
#pragma once

#include "TestSupport.h"

#include "Tavrenik/Util/MD5.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace StreamingTest
{

inline void WriteAll(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes that differ from chunk to chunk and from position to position.
inline std::string Pattern(size_t size, uint32_t seed = 1)
{
    std::string bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 12345;
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(state >> 16);
    }
    return bytes;
}

inline std::string Md5Hex(const std::string& data)
{
    uint8_t digest[16];
    Tavrenik::Util::MD5::Compute(digest, data.data(), data.size());
    return TestSupport::HexBytes(digest, sizeof(digest));
}

// The server form of a chunked file cut into parts: "<name>.<n>" files, each
// holding its chunks followed by their MD5 texts.
inline void WriteServerParts(const std::string& base, const std::string& data, size_t chunk, size_t part)
{
    for (size_t p = 0; p * part < data.size(); ++p)
    {
        std::string out;
        const size_t end = std::min(data.size(), (p + 1) * part);
        for (size_t at = p * part; at < end; at += chunk)
        {
            const std::string piece = data.substr(at, std::min(chunk, end - at));
            out += piece + Md5Hex(piece);
        }
        WriteAll(base + "." + std::to_string(p), out);
    }
}

struct ChildResult
{
    int status = -1;
    std::string out;
    std::string err;
    bool Exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Runs a program with its arguments and collects its output.
inline ChildResult Run(std::vector<std::string> arguments)
{
    TestSupport::TempFolder folder("streaming-child");
    const std::string out = folder.path() + "/out", err = folder.path() + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ChildResult result;
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &result.status, 0);
    posix_spawn_file_actions_destroy(&actions);
    result.out = TestSupport::ReadFile(out);
    result.err = TestSupport::ReadFile(err);
    return result;
}

inline int Shell(const std::string& command)
{
    return std::system(command.c_str());
}

// The range server over a folder of files.
class RangeServer
{
public:
    explicit RangeServer(const std::string& root) : m_folder("streaming-server")
    {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        std::vector<std::string> arguments = {"python3", TAVRENIK_SOURCE_DIR "/tests/TavrenikCore/packages/streaming/range_server.py",
                                              "--dir", m_folder.path(), "--root", root};
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "python3", nullptr, nullptr, argv.data(), environ) != 0)
        {
            m_pid = -1;
            return;
        }
        for (int i = 0; i < 1000 && m_port == 0; ++i)
        {
            std::ifstream port(m_folder.path() + "/port");
            if (!(port >> m_port))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~RangeServer() { Stop(); }
    RangeServer(const RangeServer&) = delete;
    RangeServer& operator=(const RangeServer&) = delete;

    void Stop()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    bool Running() const { return m_port != 0; }
    std::string Url(const std::string& path = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // A control request made by Python (not by the code under test).
    std::string Control(const std::string& path) const
    {
        const std::string file = m_folder.path() + "/control";
        Shell("python3 -c \"import sys, urllib.request; open(sys.argv[2], 'wb').write("
              "urllib.request.urlopen(sys.argv[1]).read())\" '" + Url(path) + "' '" + file + "'");
        return TestSupport::ReadFile(file);
    }
    void Fault(const std::string& mode, int times, int ms = 0) const
    {
        Control("/_fault?mode=" + mode + "&times=" + std::to_string(times) + "&ms=" + std::to_string(ms));
    }
    // The file requests so far: one "path range" line each.
    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        std::istringstream in(Control("/_log"));
        std::string line;
        while (std::getline(in, line))
            if (!line.empty())
                lines.push_back(line);
        return lines;
    }
    void ClearLog() const { Control("/_clear"); }

private:
    TestSupport::TempFolder m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace StreamingTest
