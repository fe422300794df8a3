// The JSON layer over the library's ordered JSON values: parse failures are
// reported as data, read failures as EngineException code 6.
#include "backend/Json.h"

#include "backend/EngineException.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace Ostrane::Json
{

using Library = nlohmann::ordered_json;

struct Node
{
    Library value;
};

namespace
{

const char* const k_badCast = "Bad cast";

[[noreturn]] void ThrowBadCast()
{
    throw EngineException(EngineError::BadJson, k_badCast);
}

const Library& Get(const void* node)
{
    return *static_cast<const Library*>(node);
}

// The library's message without its "[json.exception.…] " prefix.
std::string LibraryMessage(const nlohmann::json::exception& error)
{
    std::string text = error.what();
    if (!text.empty() && text[0] == '[')
    {
        const size_t end = text.find("] ");
        if (end != std::string::npos)
            text.erase(0, end + 2);
    }
    return text;
}

// Runs a read of the library, turning any of its exceptions into code 6.
template <class Function> auto Guarded(Function&& read) -> decltype(read())
{
    try
    {
        return read();
    }
    catch (const nlohmann::json::exception& error)
    {
        throw EngineException(EngineError::BadJson, LibraryMessage(error));
    }
}

struct TooDeep
{
};

void Locate(std::string_view text, size_t byte, ParseFailure& failure)
{
    const size_t position = byte == 0 ? 0 : std::min(byte - 1, text.size());
    int line = 0;
    size_t lineStart = 0;
    for (size_t i = 0; i < position; ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            lineStart = i + 1;
        }
    }
    failure.line = line;
    failure.offset = static_cast<int>(position - lineStart);
}

} // namespace

// ---- Value ----

bool Value::IsObject() const
{
    return Get(m_node).is_object();
}
bool Value::IsArray() const
{
    return Get(m_node).is_array();
}
bool Value::IsString() const
{
    return Get(m_node).is_string();
}
bool Value::IsNumber() const
{
    return Get(m_node).is_number();
}
bool Value::IsBool() const
{
    return Get(m_node).is_boolean();
}
bool Value::IsNull() const
{
    return Get(m_node).is_null();
}

bool Value::HasMember(std::string_view name) const
{
    const Library& value = Get(m_node);
    if (!value.is_object())
        ThrowBadCast();
    return Guarded([&] { return value.find(std::string(name)) != value.end(); });
}

Value Value::Member(std::string_view name) const
{
    const Library& value = Get(m_node);
    if (!value.is_object())
        ThrowBadCast();
    return Guarded([&] {
        auto found = value.find(std::string(name));
        if (found == value.end())
            throw EngineException(EngineError::BadJson, "Object member not found: " + std::string(name));
        return Value(static_cast<const void*>(&*found));
    });
}

std::vector<std::pair<std::string, Value>> Value::Members() const
{
    const Library& value = Get(m_node);
    if (!value.is_object())
        ThrowBadCast();
    return Guarded([&] {
        std::vector<std::pair<std::string, Value>> members;
        members.reserve(value.size());
        for (auto item = value.begin(); item != value.end(); ++item)
            members.emplace_back(item.key(), Value(static_cast<const void*>(&item.value())));
        return members;
    });
}

std::vector<Value> Value::Elements() const
{
    const Library& value = Get(m_node);
    if (!value.is_array())
        ThrowBadCast();
    std::vector<Value> elements;
    elements.reserve(value.size());
    for (const Library& element : value)
        elements.push_back(Value(static_cast<const void*>(&element)));
    return elements;
}

size_t Value::Size() const
{
    const Library& value = Get(m_node);
    return value.is_array() || value.is_object() ? value.size() : 0;
}

std::string Value::AsString() const
{
    const Library& value = Get(m_node);
    if (!value.is_string())
        ThrowBadCast();
    return value.get_ref<const std::string&>();
}

double Value::AsNumber() const
{
    const Library& value = Get(m_node);
    if (!value.is_number())
        ThrowBadCast();
    return Guarded([&] { return value.get<double>(); });
}

bool Value::AsBool() const
{
    const Library& value = Get(m_node);
    if (!value.is_boolean())
        ThrowBadCast();
    return value.get<bool>();
}

namespace
{

// A number cut toward zero into Integer, or code 6 when it does not fit.
template <class Integer> Integer ToInteger(const Library& value)
{
    using Limits = std::numeric_limits<Integer>;
    if (value.is_number_unsigned())
    {
        const uint64_t number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(Limits::max()))
            ThrowBadCast();
        return static_cast<Integer>(number);
    }
    if (value.is_number_integer())
    {
        const int64_t number = value.get<int64_t>();
        if (number < static_cast<int64_t>(Limits::min()) || number > static_cast<int64_t>(Limits::max()))
            ThrowBadCast();
        return static_cast<Integer>(number);
    }
    if (value.is_number_float())
    {
        const double number = std::trunc(value.get<double>());
        // min() is a power of two and exact as a double; max() + 1 is too.
        const double low = static_cast<double>(Limits::min());
        const double highExclusive = -low;
        if (!(number >= low && number < highExclusive))
            ThrowBadCast();
        return static_cast<Integer>(number);
    }
    ThrowBadCast();
}

} // namespace

int32_t Value::AsInt32() const
{
    return ToInteger<int32_t>(Get(m_node));
}

int64_t Value::AsInt64() const
{
    return ToInteger<int64_t>(Get(m_node));
}

// ---- Document ----

Document::Document() : m_root(std::make_unique<Node>())
{
    m_root->value = Library::object();
}

Document::~Document() = default;
Document::Document(Document&& other) noexcept = default;
Document& Document::operator=(Document&& other) noexcept = default;

Document Document::EmptyObject()
{
    return Document();
}

Value Document::Root() const
{
    return Value(static_cast<const void*>(&m_root->value));
}

bool Document::ParseObject(std::string_view text, ParseFailure* failure)
{
    ParseFailure local;
    ParseFailure& report = failure ? *failure : local;
    try
    {
        Library::parser_callback_t limitDepth = [](int depth, nlohmann::json::parse_event_t, Library&) {
            if (depth > MaxDepth)
                throw TooDeep();
            return true;
        };
        Library parsed = Library::parse(text.begin(), text.end(), limitDepth);
        if (!parsed.is_object())
        {
            m_root->value = Library::object();
            report = ParseFailure{ParseFailure::Syntax, "Expected a JSON object", 0, 0};
            return false;
        }
        m_root->value = std::move(parsed);
        return true;
    }
    catch (const nlohmann::json::parse_error& error)
    {
        const std::string message = LibraryMessage(error);
        report.kind = message.find("- invalid") != std::string::npos ? ParseFailure::Scan : ParseFailure::Syntax;
        report.message = message;
        Locate(text, error.byte, report);
    }
    catch (const nlohmann::json::exception& error)
    {
        report = ParseFailure{ParseFailure::Other, LibraryMessage(error), 0, 0};
    }
    catch (const TooDeep&)
    {
        report = ParseFailure{ParseFailure::Syntax, "Nesting too deep", 0, 0};
    }
    m_root->value = Library::object();
    return false;
}

// ---- ObjectWriter ----

ObjectWriter::ObjectWriter() : m_object(std::make_unique<Node>())
{
    m_object->value = Library::object();
}

ObjectWriter::~ObjectWriter() = default;

void ObjectWriter::AddString(const std::string& name, const std::string& value)
{
    m_object->value[name] = value;
}

void ObjectWriter::AddBool(const std::string& name, bool value)
{
    m_object->value[name] = value;
}

std::string ObjectWriter::Write() const
{
    return m_object->value.dump(-1, ' ', false, Library::error_handler_t::replace);
}

} // namespace Ostrane::Json
