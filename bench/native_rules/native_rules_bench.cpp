// Per-call cost of the rules the dashboard calls most: a combo quote whose picks carry a
// 200-item catalogue, and a recipe cost of 50 lines. Each has a twin that only parses the same
// JSON text with Boost.JSON, as fast as it goes (into a monotonic_resource sized to the text, with
// the readers' depth limit), so the rule's own share of the time can be read off. A quote that
// answers with a refusal, or a recipe whose total is not the lines' sum, stops its row. It holds no
// target: the twins are read beside the rules, and only a stopped row fails the program.
#include "catalog/combo.h"
#include "catalog/costs.h"

#include "base/json_reader.h"

#include "common/benchmarks.h"

#include <benchmark/benchmark.h>
#include <boost/json.hpp>

#include <string>
#include <vector>

namespace {

constexpr int kCatalogueItems = 200;
constexpr int kRecipeLines = 50;

std::string option_json(int index)
{
    return R"({"id":"opt)" + std::to_string(index) + R"(","name":"Option )" + std::to_string(index)
           + R"(","kind":"extra","price":)" + std::to_string(100 + index)
           + R"(,"group_id":"g1","ingredients":[{"id":"ing)" + std::to_string(index)
           + R"(","name":"Ingredient","unit":"g"}]})";
}

// Two slots; each pick's view carries the catalogue's 200 options, and every option is a choice.
struct ComboInput
{
    std::string combo;
    std::string picks;
};

ComboInput make_combo_input()
{
    std::string choices;
    for (int i = 0; i < kCatalogueItems; ++i) {
        if (i > 0) {
            choices += ",";
        }
        choices += R"({"menu_item_id":"item)" + std::to_string(i) + R"(","surcharge":)"
                   + std::to_string(i % 3 * 50) + "}";
    }
    ComboInput input;
    input.combo = R"({"id":"meal","price":9000,"slots":[{"id":"main","sort":0,"min":1,"max":1,)"
                  R"("choices":[)"
                  + choices
                  + R"(]},{"id":"side","sort":1,"min":1,"max":2,)"
                    R"("choices":[)"
                  + choices + "]}]}";
    std::string options;
    for (int i = 0; i < kCatalogueItems; ++i) {
        if (i > 0) {
            options += ",";
        }
        options += option_json(i);
    }
    const auto pick = [&](const std::string &slot, int item, int quantity) {
        return R"({"slot_id":")" + slot + R"(","view":{"item":{"id":"item)" + std::to_string(item)
               + R"(","sizes":[{"label":"S","price":3000,"is_active":true},)"
                 R"({"label":"L","price":4200,"is_active":true}]},"options":[)"
               + options
               + R"(]},"selection":{"size_label":"L","options":[{"id":"opt7","quantity":2},)"
                 R"({"id":"opt150"}]},"quantity":)"
               + std::to_string(quantity) + "}";
    };
    input.picks = "[" + pick("main", 12, 1) + "," + pick("side", 180, 2) + "]";
    return input;
}

std::vector<velto::catalog::CostLine> make_recipe()
{
    std::vector<velto::catalog::CostLine> lines;
    for (int i = 0; i < kRecipeLines; ++i) {
        lines.push_back({12.5 + i * 0.125,
                         i % 10 == 9 ? std::nullopt : std::optional<double>(0.035 * (i + 1))});
    }
    return lines;
}

std::string recipe_json(const std::vector<velto::catalog::CostLine> &lines)
{
    std::string text = "[";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += ",";
        }
        text += "[" + std::to_string(lines[i].qty) + ","
                + (lines[i].cost_per_unit ? std::to_string(*lines[i].cost_per_unit) : "null") + "]";
    }
    return text + "]";
}

// The bare work of taking a text in: one parse into memory sized to the text.
boost::json::value bare_parse(const std::string &text)
{
    boost::json::monotonic_resource resource(text.size());
    boost::json::parse_options options;
    options.max_depth = velto::base::json::kMaxDepth;
    std::error_code error;
    boost::json::value parsed = boost::json::parse(text, error, &resource, options);
    benchmark::DoNotOptimize(parsed);
    return parsed;
}

void BM_ComboQuote(benchmark::State &state)
{
    const ComboInput input = make_combo_input();
    // Timed only when it quotes: a refusal is answered before most of the work.
    if (!velto::catalog::combo_quote(input.combo, input.picks, 1).starts_with(R"({"Ok")")) {
        state.SkipWithError("the combo is not quoted");
        return;
    }
    for (auto _ : state) {
        std::string answer = velto::catalog::combo_quote(input.combo, input.picks, 1);
        benchmark::DoNotOptimize(answer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations())
                            * static_cast<int64_t>(input.combo.size() + input.picks.size()));
}

void BM_ComboQuoteBareParse(benchmark::State &state)
{
    const ComboInput input = make_combo_input();
    for (auto _ : state) {
        bare_parse(input.combo);
        bare_parse(input.picks);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations())
                            * static_cast<int64_t>(input.combo.size() + input.picks.size()));
}

// The recipe crosses the bridge as a list of records, not JSON; its JSON twin shows what
// reading the same figures from text would cost.
void BM_RecipeCost(benchmark::State &state)
{
    const auto lines = make_recipe();
    // Sum over the priced lines of qty * cost, rounded to whole piastres: 651 here.
    const auto expected = velto::catalog::RecipeCost{651, false};
    if (velto::catalog::recipe_cost(lines) != expected) {
        state.SkipWithError("the recipe's total is not the lines' sum");
        return;
    }
    for (auto _ : state) {
        auto cost = velto::catalog::recipe_cost(lines);
        benchmark::DoNotOptimize(cost);
    }
}

void BM_RecipeCostBareParse(benchmark::State &state)
{
    const std::string text = recipe_json(make_recipe());
    for (auto _ : state)
        bare_parse(text);
}

} // namespace

BENCHMARK(BM_ComboQuote);
BENCHMARK(BM_ComboQuoteBareParse);
BENCHMARK(BM_RecipeCost);
BENCHMARK(BM_RecipeCostBareParse);

int main(int argc, char **argv)
{
    return velto::bench::runBenchmarks(argc, argv);
}
