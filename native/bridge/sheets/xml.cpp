/*
 * Feeds XML text to expat in chunks and turns expat's C callbacks into calls on an XmlHandler.
 * Both entry points build a Reader, check ready(), feed the chunks and finish with an empty last
 * feed. The callbacks reach the Reader's Session through expat's user data pointer; it holds the
 * depth, the bytes fed since the last event and the first failure. A failure inside a callback
 * stops expat, and feed() then returns that failure in place of expat's own message.
 */
#include "bridge/sheets/xml.h"

#include <cstring>
#include <memory>

#include <expat.h>

namespace velto::bridge {

namespace xml_detail {

struct ParserCloser
{
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// Expat's callbacks land here; the first failure stops the parser and is kept.
struct Session
{
    XML_Parser parser = nullptr;
    XmlHandler *handler = nullptr;
    ReadBudget *budget = nullptr;
    std::string part;
    std::size_t depth = 0;
    // Grows by each whole chunk before it is parsed; the element, text, comment and instruction
    // callbacks set it back to 0.
    std::uint64_t fed_since_event = 0;
    std::optional<base::Error> failure;

    void fail(base::Error error)
    {
        // Expat may still deliver a callback after a stop, such as the end of an empty element, so
        // a later failure must not replace the first.
        if (!failure)
            failure = std::move(error);
        // XML_FALSE makes the stop final instead of a pause, so XML_Parse returns an error.
        XML_StopParser(parser, XML_FALSE);
    }
    void check(const base::Status &status)
    {
        if (!status)
            fail(status.error());
    }
};

void on_start(void *data, const XML_Char *name, const XML_Char **attributes)
{
    auto *s = static_cast<Session *>(data);
    s->fed_since_event = 0;
    if (s->failure)
        return;
    // The root counts as 1, so with a limit of 3 a fourth nested level is refused.
    if (++s->depth > s->budget->limits().xml_depth)
        return s->fail(base::Error::invalid_input("damaged file: " + s->part + " nests deeper than "
                                                  + std::to_string(s->budget->limits().xml_depth)
                                                  + " elements"));
    if (auto ok = s->budget->spend_elements(1); !ok)
        return s->fail(ok.error());
    s->check(s->handler->start(xml_local_name(name), XmlAttributes(attributes), s->depth));
}

void on_end(void *data, const XML_Char *name)
{
    auto *s = static_cast<Session *>(data);
    s->fed_since_event = 0;
    if (s->failure)
        return;
    // The count goes down only after the handler ran, so start and end of one element get the same
    // depth.
    s->check(s->handler->end(xml_local_name(name), s->depth));
    --s->depth;
}

void on_text(void *data, const XML_Char *chars, int length)
{
    auto *s = static_cast<Session *>(data);
    s->fed_since_event = 0;
    if (s->failure || length <= 0)
        return;
    s->check(s->handler->text(std::string_view(chars, static_cast<std::size_t>(length))));
}

void on_doctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
{
    auto *s = static_cast<Session *>(data);
    s->fail(base::Error::invalid_input("damaged file: " + s->part + " declares a document type"));
}

// A comment means nothing to the handler but is a finished token; without the reset a long run of
// comments would add up to one overlong token.
void on_quiet(void *data, const XML_Char *)
{
    static_cast<Session *>(data)->fed_since_event = 0;
}

void on_instruction(void *data, const XML_Char *, const XML_Char *)
{
    static_cast<Session *>(data)->fed_since_event = 0;
}

base::Error parse_error(const Session &s)
{
    // After a stop expat's own code says only that parsing was aborted, so the kept failure goes
    // first.
    if (s.failure)
        return *s.failure;
    return base::Error::invalid_input("malformed XML in " + s.part + ": "
                                      + XML_ErrorString(XML_GetErrorCode(s.parser)) + " at line "
                                      + std::to_string(XML_GetCurrentLineNumber(s.parser)));
}

// Expat holds the address of session_, so a Reader must stay where it was built while it is in
// use.
class Reader
{
public:
    // Naming the encoding here makes expat ignore the one in the XML declaration.
    Reader(std::string_view part, XmlHandler &handler, ReadBudget &budget)
        : parser_(XML_ParserCreate("UTF-8"))
    {
        session_.parser = parser_.get();
        session_.handler = &handler;
        session_.budget = &budget;
        session_.part = std::string(part);
        XML_SetUserData(parser_.get(), &session_);
        XML_SetElementHandler(parser_.get(), on_start, on_end);
        XML_SetCharacterDataHandler(parser_.get(), on_text);
        XML_SetStartDoctypeDeclHandler(parser_.get(), on_doctype);
        XML_SetCommentHandler(parser_.get(), on_quiet);
        XML_SetProcessingInstructionHandler(parser_.get(), on_instruction);
        XML_SetParamEntityParsing(parser_.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    }

    [[nodiscard]] bool ready() const { return parser_ != nullptr; }

    base::Status feed(std::string_view chunk, bool last)
    {
        // Expat holds an unfinished token whole; a token that never ends is refused here.
        session_.fed_since_event += chunk.size();
        if (session_.fed_since_event > session_.budget->limits().xml_token_bytes)
            return base::fail(limit_error("an XML token in " + session_.part + " is too long"));
        // The cast to int fits because both callers pass at most 65536 bytes at a time.
        if (XML_Parse(parser_.get(), chunk.data(), static_cast<int>(chunk.size()),
                      last ? XML_TRUE : XML_FALSE)
            != XML_STATUS_OK)
            return base::fail(parse_error(session_));
        if (session_.failure)
            return base::fail(*session_.failure);
        return {};
    }

private:
    std::unique_ptr<XML_ParserStruct, ParserCloser> parser_;
    Session session_;
};

} // namespace xml_detail

// Cuts at the first colon: "x:row" gives "row", and "row" stays as it is.
std::string_view xml_local_name(std::string_view qualified)
{
    const auto colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// Empty also for an attribute that is present with an empty value; has() tells the two apart. The
// view points into expat's memory and lasts only for the start callback.
std::string_view XmlAttributes::get(std::string_view local) const
{
    for (const char **p = pairs_; p != nullptr && *p != nullptr; p += 2)
        if (xml_local_name(p[0]) == local)
            return p[1];
    return {};
}

bool XmlAttributes::has(std::string_view local) const
{
    for (const char **p = pairs_; p != nullptr && *p != nullptr; p += 2)
        if (xml_local_name(p[0]) == local)
            return true;
    return false;
}

// Needed where two attributes share a local name: with id="1" r:id="rId2", get("id") gives "1" and
// exact("r:id") gives "rId2".
std::string_view XmlAttributes::exact(std::string_view qualified) const
{
    for (const char **p = pairs_; p != nullptr && *p != nullptr; p += 2)
        if (qualified == p[0])
            return p[1];
    return {};
}

base::Status read_xml_part(ZipArchive &zip, std::string_view part, XmlHandler &handler,
                           ReadBudget &budget)
{
    xml_detail::Reader reader(part, handler, budget);
    if (!reader.ready())
        return base::fail(base::Error::internal("cannot create an XML parser"));
    auto streamed
        = zip.stream(part, [&reader](std::string_view chunk) { return reader.feed(chunk, false); });
    if (!streamed) {
        if (streamed.error().is_not_found())
            return base::fail(
                base::Error::invalid_input("damaged file: missing part " + std::string(part)));
        return streamed;
    }
    // The empty last feed tells expat that the input is over; an unclosed element or an empty part
    // is reported only now.
    return reader.feed({}, true);
}

base::Status read_xml_text(std::string_view text, std::string_view part, XmlHandler &handler,
                           ReadBudget &budget)
{
    xml_detail::Reader reader(part, handler, budget);
    if (!reader.ready())
        return base::fail(base::Error::internal("cannot create an XML parser"));
    constexpr std::size_t kChunk = 65536;
    for (std::size_t at = 0; at < text.size(); at += kChunk)
        if (auto ok = reader.feed(text.substr(at, kChunk), false); !ok)
            return ok;
    return reader.feed({}, true);
}

} // namespace velto::bridge
