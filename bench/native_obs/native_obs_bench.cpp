// ScrubNextToBare: 10,000 events (a message, 5 tags, 5 extra values, 10 breadcrumbs), 90 % clean
// and 10 % with phone numbers and e-mail addresses, scrubbed by obs_scrub_event, next to the least
// work reaching the same decisions: one pass per text for "@" and digit runs, every key against
// the 68 fragments through one precomputed table, nothing copied for a clean event. The copies
// the dirty events are scrubbed in are made before the clock starts. Medians over the
// iterations; clean_vs_bare is the scrubber's time on the clean events over the bare pass's
// (target: at most 1.2), all_vs_bare the same over every event.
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

// The bare decisions over one text: does it hold "@" or a run of 7 digits joined by single
// separators.
bool bare_text_dirty(std::string_view text)
{
    int digits = 0;
    int joiners = 0;
    for (const char c : text) {
        if (c == '@')
            return true;
        if (c >= '0' && c <= '9') {
            digits = joiners > 1 ? 1 : digits + 1;
            joiners = 0;
            if (digits >= 7)
                return true;
        } else if (digits > 0
                   && (c == ' ' || c == '(' || c == ')' || c == '+' || c == '-' || c == '.')) {
            ++joiners;
        } else {
            digits = 0;
            joiners = 0;
        }
    }
    return false;
}

// The 68 fragments by one table of first letters.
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

int bare_decisions(const velto::core::ObsEvent &event, const Fragments &fragments)
{
    int dirty = bare_text_dirty(event.message);
    for (const auto &[key, value] : event.tags)
        dirty += fragments.personal(key) || bare_text_dirty(value);
    for (const auto &member : event.extra) {
        const auto *text = member.value().if_string();
        dirty += fragments.personal(member.key()) || (text && bare_text_dirty(*text));
    }
    for (const auto &crumb : event.breadcrumbs)
        dirty += bare_text_dirty(crumb.message);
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
    std::vector<double> scrub_clean, scrub_dirty, bare_clean, bare_dirty;
    for (auto _ : state) {
        auto clean_copy = clean;
        auto dirty_copy = dirty;
        auto start = Clock::now();
        int decided = 0;
        for (const auto &event : clean)
            decided += bare_decisions(event, fragments);
        bare_clean.push_back(ms_since(start));
        start = Clock::now();
        for (const auto &event : dirty)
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
}
BENCHMARK(ScrubNextToBare)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

BENCHMARK_MAIN();
