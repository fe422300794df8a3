// Small pieces shared by the test programs: a temporary folder that removes
// itself, reading a whole file, a command's output, bytes in hex, and a
// Python oracle run over input lines.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace TestSupport
{

// A fresh folder under /tmp, removed with everything in it at the end.
class TempFolder
{
public:
    explicit TempFolder(const char* prefix = "tavrenik-test")
    {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// A whole file's bytes ("" when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything a shell command printed on its standard output ("" when it
// cannot be started).
inline std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// Bytes as lower-case hex, the form md5sum prints.
inline std::string HexBytes(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count; ++i)
    {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Runs a Python script with the path of a file holding the input lines as its
// argument, and returns the lines it printed.
inline std::vector<std::string> RunPython(const char* script, const std::vector<std::string>& lines)
{
    TempFolder folder("tavrenik-oracle");
    if (folder.path().empty())
        return {};
    const std::string inputPath = folder.path() + "/input.txt";
    const std::string scriptPath = folder.path() + "/oracle.py";
    {
        std::ofstream input(inputPath);
        for (const std::string& line : lines)
            input << line << '\n';
        std::ofstream(scriptPath) << script;
    }
    std::vector<std::string> output;
    const std::string command = "python3 '" + scriptPath + "' '" + inputPath + "'";
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::string line;
        int c;
        while ((c = std::fgetc(pipe)) != EOF)
        {
            if (c == '\n')
            {
                output.push_back(line);
                line.clear();
            }
            else
                line += static_cast<char>(c);
        }
        pclose(pipe);
    }
    return output;
}

} // namespace TestSupport
