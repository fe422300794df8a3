// The launcher's JSON layer: agent answers are parsed into a Document and read
// through Value views; request bodies are written with ObjectWriter. Member
// order is kept as written. Every failure of a read comes out as
// EngineException code 6 ("Object member not found: <name>", "Bad cast", or
// the library's own text); nothing of the JSON library shows outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Ostrane::Json
{

struct Node; // the library's value behind a view (private to the layer)

// A read-only view of one value inside a Document. Valid while the Document
// lives.
class Value
{
public:
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsNumber() const; // any numeric kind; never a boolean
    bool IsBool() const;
    bool IsNull() const;

    // Object members. Member throws "Object member not found: <name>" when
    // absent; both throw "Bad cast" on a value that is not an object.
    bool HasMember(std::string_view name) const;
    Value Member(std::string_view name) const;
    // The members in their written order ("Bad cast" when not an object).
    std::vector<std::pair<std::string, Value>> Members() const;

    // Array elements in order ("Bad cast" when not an array).
    std::vector<Value> Elements() const;
    // The element count of an array or object; 0 for anything else.
    size_t Size() const;

    // Casts; each throws "Bad cast" on a value of another kind.
    std::string AsString() const;
    double AsNumber() const;
    bool AsBool() const;
    // A number cut toward zero; a number outside the integer's range is
    // unusable (code 6) instead of an undefined conversion.
    int32_t AsInt32() const;
    int64_t AsInt64() const;

private:
    friend class Document;
    explicit Value(const void* node) : m_node(node) {}
    const void* m_node; // the library's value
};

// Where and why a text did not parse as a JSON object.
struct ParseFailure
{
    enum Kind
    {
        Syntax, // the text does not follow the grammar, or is not an object
        Scan,   // a token could not be read (bad literal, string or number)
        Other,
    };
    Kind kind = Other;
    std::string message;
    int line = 0;   // zero-based line of the failure
    int offset = 0; // zero-based byte offset within that line
};

// A parsed JSON text that owns its values.
class Document
{
public:
    Document();
    ~Document();
    Document(Document&& other) noexcept;
    Document& operator=(Document&& other) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Parses text that must hold one JSON object. On failure the document is
    // left an empty object, failure (when given) says why, and the result is
    // false; no exception leaves.
    bool ParseObject(std::string_view text, ParseFailure* failure = nullptr);

    // The empty object, as a 404 answer is handed to a handler.
    static Document EmptyObject();

    Value Root() const;

private:
    std::unique_ptr<Node> m_root;
};

// Builds one JSON object member by member, in order, and writes it as text.
class ObjectWriter
{
public:
    ObjectWriter();
    ~ObjectWriter();
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    void AddString(const std::string& name, const std::string& value);
    void AddBool(const std::string& name, bool value);
    // Compact text; bytes that are not UTF-8 are written as U+FFFD.
    std::string Write() const;

private:
    std::unique_ptr<Node> m_object;
};

// The deepest nesting of arrays and objects that a parse accepts.
constexpr int MaxDepth = 256;

} // namespace Ostrane::Json
