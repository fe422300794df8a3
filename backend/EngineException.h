// The engine's exception: a standard exception with an integer code, raised
// by the agent exchange and the JSON layer and carried to the flow inside an
// error result when the engine cannot retry.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace Ostrane
{

// Exception codes.
namespace EngineError
{
constexpr int32_t TransferFailed = 1; // any other transfer failure
constexpr int32_t Timeout = 3;        // connection time-out
constexpr int32_t NoConnection = 4;   // no connection to the agent; retried
constexpr int32_t HttpError = 5;      // HTTP error
constexpr int32_t BadJson = 6;        // unusable JSON answer
constexpr int32_t MissingData = 7;    // missing result or request data
} // namespace EngineError

class EngineException : public std::exception
{
public:
    EngineException() = default;
    explicit EngineException(int32_t code) : m_code(code) {}
    EngineException(int32_t code, std::string message) : m_code(code), m_message(std::move(message)) {}
    EngineException(const EngineException& other) = default;
    EngineException& operator=(const EngineException& other) = default;
    ~EngineException() override = default;

    const char* what() const noexcept override { return m_message.c_str(); }
    int32_t code() const { return m_code; }
    const std::string& message() const { return m_message; }

private:
    int32_t m_code = 0;
    std::string m_message;
};

} // namespace Ostrane
