// ScrubNextToBare: 10,000 events (a message, 5 tags, 5 extra values, 10 breadcrumbs), 90 % clean
// and 10 % with phone numbers and e-mail addresses, scrubbed by obs_scrub_event, next to the least
// work reaching the same decisions: one pass per ASCII text that tests each rule (a credential's
// pair, JSON member, scheme or JWT, an e-mail's "@" or "%40", a run of 7 digits) only where it
// may begin, every key against the personal fragments through one precomputed table and the
// "by" forms, nothing copied for a clean event. The copies the dirty events are scrubbed in are
// made before the clock starts. Medians over the iterations; clean_vs_bare is the scrubber's time
// on the clean events over the bare pass's (target: at most 1.2), all_vs_bare the same over every
// event.
#include "common/benchmarks.h"

#include "core/obs/envelope.h"
#include "core/obs/scrub.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The rows' printed targets; a miss fails the program.
velto::bench::Targets g_targets("native_obs");

using Clock = std::chrono::steady_clock;
constexpr int kEvents = 10'000;

velto::core::ObsEvent make_event(int i, bool dirty)
{
    velto::core::ObsEvent event;
    event.event_id = "0123456789abcdef0123456789abcdef";
    event.level = 3;
    event.logger = "velto-core.background";
    event.message = dirty ? "sync pull failed for mona" + std::to_string(i)
                                + "@oakrun.test on 0101234" + std::to_string(1000 + i % 9000)
                          : "sync pull: applied " + std::to_string(i % 50) + " changes in 3 pages";
    event.tags = {{"bg.site", "sync.checksum_repair"},
                  {"bg.subsystem", "sync"},
                  {"route", dirty ? "call +20 100 123 4567 now" : "/sync/pull"},
                  {"release_train", "stable"},
                  {"device_kind", "terminal"}};
    event.extra = boost::json::object{{"pages", i % 7},
                                      {"types", "orders,tills"},
                                      {"cursor", "c-" + std::to_string(i)},
                                      {"ok", true},
                                      {"detail", dirty ? "reach 01012345678" : "nothing to add"}};
    for (int c = 0; c < 10; ++c)
        event.breadcrumbs.push_back(
            {"warning sync.step_" + std::to_string(c) + ": took " + std::to_string(c * 13) + " ms",
             {}});
    return event;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool alnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool lower_is(std::string_view text, std::size_t at, std::string_view word)
{
    if (text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(text[at + i]) != word[i])
            return false;
    return true;
}

bool secret_name(std::string_view name)
{
    for (std::string_view ending : velto::core::kObsSecretNameEndings)
        if (name.size() >= ending.size() && lower_is(name, name.size() - ending.size(), ending))
            return true;
    for (std::string_view word : velto::core::kObsSecretNames)
        if (name.size() == word.size() && lower_is(name, 0, word))
            return true;
    return false;
}

// Where a credential's value or a JSON value would stop.
bool value_stop(char c)
{
    return c == '&' || c == '"' || c == '\'' || c == ',' || c == ';' || c == ')' || c == '<'
           || static_cast<unsigned char>(c) <= 0x20;
}

std::size_t skip_blanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at;
}

// The white-space-separated token around `at`.
std::string_view token_at(std::string_view text, std::size_t at)
{
    std::size_t begin = at;
    while (begin > 0 && !space(text[begin - 1]))
        --begin;
    std::size_t end = at;
    while (end < text.size() && !space(text[end]))
        ++end;
    return text.substr(begin, end - begin);
}

struct Fragments;
bool personal_key(const Fragments &fragments, std::string_view key);

// A "=" or ":" at `at`: a credential's name before it with a value after, a cookie header with a
// value, or a quoted JSON member's name (a credential's or a person's) with a value. A cookie
// header's line is the cookie rule's alone: `secrets_from` moves past it.
bool pair_dirty(std::string_view text, std::size_t at, const Fragments &fragments,
                std::size_t &secrets_from)
{
    const bool colon = text[at] == ':';
    std::size_t name = at;
    while (name > 0 && (alnum(text[name - 1]) || text[name - 1] == '_' || text[name - 1] == '-'))
        --name;
    const std::string_view named = text.substr(name, at - name);
    const std::size_t value = colon ? skip_blanks(text, at + 1) : at + 1;
    if (colon
        && ((named.size() == 6 && lower_is(named, 0, "cookie"))
            || (named.size() == 10 && lower_is(named, 0, "set-cookie")))) {
        std::size_t end = value;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r' && text[end] != '"')
            ++end;
        for (std::size_t i = value; i + 1 < end; ++i)
            if (text[i] == '=' && text[i + 1] != ';')
                return true;
        secrets_from = end;
        return false;
    }
    const bool has_value = value < text.size() && !value_stop(text[value]);
    if (has_value && !named.empty() && secret_name(named))
        return true;
    if (!colon)
        return false;
    std::size_t close = at;
    while (close > 0 && (text[close - 1] == ' ' || text[close - 1] == '\t'))
        --close;
    if (close < 2 || text[close - 1] != '"')
        return false;
    const std::size_t open = text.rfind('"', close - 2);
    if (open == std::string_view::npos || open + 2 == close || value >= text.size())
        return false;
    if (text[value] == '"') {
        std::size_t end = value + 1;
        while (end < text.size() && text[end] != '"')
            end += text[end] == '\\' ? 2 : 1;
        if (end >= text.size())
            return false;
    } else if (text[value] == ',' || text[value] == '}' || text[value] == ']'
               || static_cast<unsigned char>(text[value]) <= 0x20) {
        return false;
    }
    const std::string_view member = text.substr(open + 1, close - open - 2);
    return secret_name(member) || personal_key(fragments, member);
}

// "Bearer" (any case), "Basic" or "Token" at a word's start, then blanks and a value.
bool scheme_dirty(std::string_view text, std::size_t at)
{
    if (at > 0 && alnum(text[at - 1]))
        return false;
    std::size_t word = 0;
    if (text[at] == 'T')
        word = text.compare(at, 5, "Token") == 0 ? 5 : 0;
    else if (lower_is(text, at, "bearer"))
        word = 6;
    else if (text[at] == 'B' && text.compare(at, 5, "Basic") == 0)
        word = 5;
    if (word == 0)
        return false;
    const std::size_t value = skip_blanks(text, at + word);
    return value > at + word && value < text.size() && !value_stop(text[value]);
}

// "eyJ" at a word's start, then base64url parts joined by exactly two dots.
bool jwt_dirty(std::string_view text, std::size_t at)
{
    const auto part = [](char c) { return alnum(c) || c == '-' || c == '_'; };
    if (text.size() - at < 3 || text[at + 1] != 'y' || text[at + 2] != 'J'
        || (at > 0 && part(text[at - 1])))
        return false;
    int dots = 0;
    for (std::size_t end = at; end < text.size() && (part(text[end]) || text[end] == '.'); ++end)
        if (text[end] == '.' && ++dots > 2)
            break;
    return dots == 2;
}

// What each byte is to the bare pass: a letter, a digit, another character, or one where a
// rule may begin.
enum Kind : unsigned char {
    kOther,
    kAlpha,
    kDigit,
    kStart,
};

constexpr std::array<Kind, 256> kKinds = [] {
    std::array<Kind, 256> kinds{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        kinds[b] = c >= '0' && c <= '9'                               ? kDigit
                   : (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? kAlpha
                                                                      : kOther;
    }
    for (const char c : {'@', '%', ':', '=', 'e', 'b', 'B', 'T'})
        kinds[static_cast<unsigned char>(c)] = kStart;
    return kinds;
}();

bool start_dirty(std::string_view text, std::size_t at, const Fragments &fragments,
                 std::size_t &secrets_from)
{
    switch (text[at]) {
    case '@': {
        const auto token = token_at(text, at);
        const auto sign = token.find('@');
        return token.find_first_not_of('@') < sign && token.find_last_not_of('@') > sign;
    }
    case '%': {
        if (text.compare(at, 3, "%40") != 0)
            return false;
        const auto token = token_at(text, at);
        const auto encoded = token.find("%40");
        return encoded > 0 && encoded + 3 < token.size();
    }
    case ':':
    case '=':
        return at >= secrets_from && pair_dirty(text, at, fragments, secrets_from);
    case 'e':
        return at >= secrets_from && jwt_dirty(text, at);
    default:
        return at >= secrets_from && scheme_dirty(text, at);
    }
}

// The bare decisions over one ASCII text, in one pass: a credential in any of its forms, an
// e-mail address ("@" or "%40" inside a token), or a number of 7 digits joined by up to three
// other characters in a row or by white space alone; each form tested only where it may begin.
bool bare_text_dirty(std::string_view text, const Fragments &fragments)
{
    int digits = 0;
    int joiners = 0;
    bool spaces_only = true;
    std::size_t secrets_from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        Kind kind = kKinds[static_cast<unsigned char>(c)];
        if (kind == kStart) {
            if (start_dirty(text, at, fragments, secrets_from))
                return true;
            kind = alnum(c) ? kAlpha : kOther;
        }
        if (kind == kDigit) {
            digits = joiners > 3 && !spaces_only ? 1 : digits + 1;
            joiners = 0;
            spaces_only = true;
            if (digits >= 7)
                return true;
        } else if (kind == kAlpha) {
            digits = 0;
            joiners = 0;
            spaces_only = true;
        } else if (digits > 0) {
            ++joiners;
            spaces_only = spaces_only && space(c);
        }
    }
    return false;
}

// The fragments by one table of first letters.
struct Fragments
{
    std::array<std::vector<std::string_view>, 128> by_first;
    Fragments()
    {
        for (std::string_view f : velto::core::kObsPersonalFragments)
            by_first[static_cast<unsigned char>(f[0])].push_back(f);
    }
    bool personal(std::string_view key) const
    {
        // Who did something: "by", "*_by", "*-by", "*By", "by_*", "by-*".
        const std::size_t n = key.size();
        if (n >= 2
            && ((n == 2 && lower_is(key, 0, "by"))
                || (n > 2 && lower_is(key, n - 2, "by")
                    && (key[n - 3] == '_' || key[n - 3] == '-' || key[n - 2] == 'B'))
                || (n > 2 && lower_is(key, 0, "by") && (key[2] == '_' || key[2] == '-'))))
            return true;
        for (std::size_t at = 0; at < key.size(); ++at) {
            char first = key[at];
            if (first >= 'A' && first <= 'Z')
                first = static_cast<char>(first - 'A' + 'a');
            if (static_cast<unsigned char>(first) >= 128)
                continue;
            for (auto f : by_first[static_cast<unsigned char>(first)]) {
                if (key.size() - at < f.size())
                    continue;
                std::size_t i = 1;
                for (; i < f.size(); ++i) {
                    char c = key[at + i];
                    if (c >= 'A' && c <= 'Z')
                        c = static_cast<char>(c - 'A' + 'a');
                    if (c != f[i])
                        break;
                }
                if (i == f.size())
                    return true;
            }
        }
        return false;
    }
};

bool personal_key(const Fragments &fragments, std::string_view key)
{
    return fragments.personal(key);
}

int bare_decisions(const velto::core::ObsEvent &event, const Fragments &fragments)
{
    int dirty = bare_text_dirty(event.message, fragments);
    for (const auto &[key, value] : event.tags)
        dirty += fragments.personal(key) || bare_text_dirty(value, fragments);
    for (const auto &member : event.extra) {
        const auto *text = member.value().if_string();
        dirty += fragments.personal(member.key()) || (text && bare_text_dirty(*text, fragments));
    }
    for (const auto &crumb : event.breadcrumbs)
        dirty += bare_text_dirty(crumb.message, fragments);
    return dirty;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void ScrubNextToBare(benchmark::State &state)
{
    const Fragments fragments;
    std::vector<velto::core::ObsEvent> clean, dirty;
    for (int i = 0; i < kEvents; ++i)
        (i % 10 == 9 ? dirty : clean).push_back(make_event(i, i % 10 == 9));
    for (const auto &event : clean)
        if (bare_decisions(event, fragments) != 0)
            state.SkipWithError("the bare pass finds a clean event dirty");
    for (const auto &event : dirty)
        if (bare_decisions(event, fragments) == 0)
            state.SkipWithError("the bare pass finds a dirty event clean");
    std::vector<double> scrub_clean, scrub_dirty, bare_clean, bare_dirty;
    for (auto _ : state) {
        // The bare pass reads copies made as the scrubber's are, so both read memory laid out
        // alike (the events built one by one are scattered).
        const auto bare_clean_copy = clean;
        const auto bare_dirty_copy = dirty;
        auto clean_copy = clean;
        auto dirty_copy = dirty;
        auto start = Clock::now();
        int decided = 0;
        for (const auto &event : bare_clean_copy)
            decided += bare_decisions(event, fragments);
        bare_clean.push_back(ms_since(start));
        start = Clock::now();
        for (const auto &event : bare_dirty_copy)
            decided += bare_decisions(event, fragments);
        bare_dirty.push_back(ms_since(start));
        benchmark::DoNotOptimize(decided);
        start = Clock::now();
        for (auto &event : clean_copy)
            velto::core::obs_scrub_event(event);
        scrub_clean.push_back(ms_since(start));
        start = Clock::now();
        for (auto &event : dirty_copy)
            velto::core::obs_scrub_event(event);
        scrub_dirty.push_back(ms_since(start));
        if (dirty_copy.front().extra.at("detail").as_string() != "reach [redacted-number]")
            state.SkipWithError("a dirty event stayed dirty");
    }
    state.counters["scrub_clean_ms"] = median(scrub_clean);
    state.counters["bare_clean_ms"] = median(bare_clean);
    state.counters["clean_vs_bare"] = median(scrub_clean) / median(bare_clean);
    const double all = median(scrub_clean) + median(scrub_dirty);
    const double bare_all = median(bare_clean) + median(bare_dirty);
    state.counters["all_vs_bare"] = all / bare_all;
    char label[96];
    std::snprintf(label, sizeof label, "clean_vs_bare %.2f (target <= 1.2)",
                  median(scrub_clean) / median(bare_clean));
    state.SetLabel(label);
    g_targets.hold(median(scrub_clean) / median(bare_clean) <= 1.2, "clean_vs_bare");
}
BENCHMARK(ScrubNextToBare)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    const int checks = velto::bench::runBenchmarks(argc, argv);
    return checks != 0 ? checks : g_targets.exitCode();
}
