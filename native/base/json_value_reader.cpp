// The reader over a parsed value: the same reads as the text reader, from a boost::json::value
// already in memory, with the same failures.
#include "base/json_reader.h"

#include <boost/json/serialize.hpp>

namespace velto::base::json {

// Keeps a pointer to the caller's value rather than a copy, so the root must outlive the reader
// and every view it hands out.
ValueReader::ValueReader(const boost::json::value &root)
    : current_(&root)
{}

// Does not return: the throw lets each read below go straight on after a failed kind check. The
// json_record.h entry point read_value catches it and turns the message into an Error.
void ValueReader::fail(std::string message) const
{
    throw ReadFailure{std::move(message)};
}

Kind ValueReader::peek()
{
    switch (current_->kind()) {
    case boost::json::kind::null:
        return Kind::Null;
    case boost::json::kind::bool_:
        return Kind::Bool;
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
        return Kind::Number;
    case boost::json::kind::string:
        return Kind::String;
    case boost::json::kind::array:
        return Kind::Array;
    case boost::json::kind::object:
        return Kind::Object;
    }
    // All kinds return above; this only gives the function a value on every path.
    return Kind::Null;
}

void ValueReader::read_null()
{
    if (!current_->is_null())
        invalid_type("unit");
}

bool ValueReader::read_bool()
{
    if (!current_->is_bool())
        invalid_type("a boolean");
    return current_->get_bool();
}

// Non-negative integers are reported as Unsigned whichever way they were stored, so 5 held as
// int64 and 5 held as uint64 give the same Number. Signed therefore means strictly negative.
Number ValueReader::read_number()
{
    Number n;
    switch (current_->kind()) {
    case boost::json::kind::int64: {
        const std::int64_t v = current_->get_int64();
        if (v >= 0) {
            n.type = Number::Type::Unsigned;
            n.u = static_cast<std::uint64_t>(v);
        } else {
            n.type = Number::Type::Signed;
            n.i = v;
        }
        return n;
    }
    case boost::json::kind::uint64:
        n.type = Number::Type::Unsigned;
        n.u = current_->get_uint64();
        return n;
    case boost::json::kind::double_:
        n.type = Number::Type::Real;
        n.f = current_->get_double();
        return n;
    default:
        invalid_type("a number");
    }
}

// The scratch parameter is unused: the returned view points straight into the parsed string,
// already unescaped.
std::string_view ValueReader::read_string(std::string &)
{
    if (!current_->is_string())
        invalid_type("a string");
    const auto &s = current_->get_string();
    return {s.data(), s.size()};
}

void ValueReader::begin_array()
{
    if (!current_->is_array())
        invalid_type("a sequence");
    // The frame remembers the container while current_ moves over its elements; index is the next
    // element to visit.
    frames_.push_back({current_, 0});
}

// Position lives in the frame, so `first` is merely cleared. Each call aims current_ at one
// element for the following read. At the end, current_ returns to the container and the frame is
// popped, leaving the reader as it was before begin_array.
bool ValueReader::next_element(bool &first)
{
    first = false;
    Frame &frame = frames_.back();
    const auto &array = frame.container->get_array();
    if (frame.index == array.size()) {
        // Must precede pop_back, which destroys the frame that the reference names.
        current_ = frame.container;
        frames_.pop_back();
        return false;
    }
    current_ = &array[frame.index++];
    return true;
}

void ValueReader::end_array_exact()
{
    // A parsed array's length is known: it is named, as serde's value reader names it.
    Frame &frame = frames_.back();
    // The index counts elements handed out. With two members read from a three-element array it is
    // 2 against a length of 3, and the message names 3.
    if (const std::size_t length = frame.container->get_array().size(); frame.index != length)
        fail("invalid length " + std::to_string(length) + ", expected fewer elements in array");
    current_ = frame.container;
    frames_.pop_back();
}

void ValueReader::begin_object()
{
    if (!current_->is_object())
        invalid_type("a map");
    frames_.push_back({current_, 0});
}

// Walks members as next_element walks elements, with current_ left on the member's value. A boost
// object holds each key once, so the record layer's duplicate refusal can arise here only from a
// name and its alias both being present.
bool ValueReader::next_key(bool &first, std::string_view &key, std::string &)
{
    first = false;
    Frame &frame = frames_.back();
    const auto &object = frame.container->get_object();
    if (frame.index == object.size()) {
        current_ = frame.container;
        frames_.pop_back();
        return false;
    }
    const auto &entry = *(object.begin() + static_cast<std::ptrdiff_t>(frame.index++));
    key = std::string_view(entry.key().data(), entry.key().size());
    current_ = &entry.value();
    return true;
}

bool ValueReader::next_number_key(bool &first, Number &key)
{
    std::string_view text;
    std::string scratch;
    // The key view points into the parsed object, not into the local scratch, so it stays valid.
    if (!next_key(first, text, scratch))
        return false;
    // The key must be exactly one JSON integer literal.
    TextReader inner(text);
    if (text.empty() || (text[0] != '-' && !(text[0] >= '0' && text[0] <= '9')))
        fail("invalid value: expected key to be a number in quotes");
    try {
        key = inner.read_number();
    } catch (const ReadFailure &failure) {
        // Rethrown through this reader's fail, carrying over only the message of the inner reader.
        fail(failure.message);
    }
    // Text left after the number, as in "12x", is refused here.
    if (inner.offset() != text.size())
        fail("invalid value: expected key to be a number in quotes");
    return true;
}

// Nothing to consume: the next next_key or next_element moves current_ on by itself, and a parsed
// value is already well formed.
void ValueReader::skip_value() {}

// The view refers to raw_, so the next call to raw_value overwrites the text behind it.
std::string_view ValueReader::raw_value()
{
    raw_ = boost::json::serialize(*current_);
    return raw_;
}

boost::json::value ValueReader::read_value(boost::json::storage_ptr storage)
{
    return boost::json::value(*current_, std::move(storage));
}

void ValueReader::invalid_type(std::string_view expected)
{
    std::string found;
    switch (current_->kind()) {
    case boost::json::kind::null:
        found = "null";
        break;
    case boost::json::kind::bool_:
        found = current_->get_bool() ? "boolean `true`" : "boolean `false`";
        break;
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
        // No endless recursion: read_number calls back into invalid_type only for kinds that are
        // not numbers.
        found = describe_number(read_number());
        break;
    case boost::json::kind::string: {
        const auto &s = current_->get_string();
        found = describe_string({s.data(), s.size()});
        break;
    }
    case boost::json::kind::array:
        found = "sequence";
        break;
    case boost::json::kind::object:
        found = "map";
        break;
    }
    fail("invalid type: " + found + ", expected " + std::string(expected));
}

void ValueReader::invalid_value(const std::string &found, std::string_view expected) const
{
    fail("invalid value: " + found + ", expected " + std::string(expected));
}

} // namespace velto::base::json
