// The search state's rules, as a table: where the next search begins after
// each thing the commands tell it.
#include "search_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using demo::SearchState;

// One thing a command tells the state: 'M' the keyword box got the focus,
// 'B' a search begins, 'F' it found a match at `at` (-1: none), 'R' a run
// replaced everything from there on.
struct Step {
    char what;
    int32_t at = 0;
};

struct Row {
    const char *name;
    SearchState before;
    std::vector<Step> steps;
    std::vector<int32_t> begins;  // what each 'B' returned
    int32_t new_search, next_start, found_pos;
};

class SearchStateTest : public testing::TestWithParam<Row> {};

TEST_P(SearchStateTest, MovesTheNextSearchAsTheCommandsSay)
{
    const Row &row = GetParam();
    SearchState s = row.before;
    std::vector<int32_t> begins;
    for (const Step &step : row.steps) {
        switch (step.what) {
        case 'M': s.MarkNew(); break;
        case 'B': begins.push_back(s.BeginSearch()); break;
        case 'F': s.Found(step.at); break;
        case 'R': s.RanToEnd(); break;
        default: FAIL() << "no step " << step.what;
        }
    }
    EXPECT_EQ(begins, row.begins);
    EXPECT_EQ(s.new_search(), row.new_search);
    EXPECT_EQ(s.next_start(), row.next_start);
    EXPECT_EQ(s.found_pos(), row.found_pos);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SearchStateTest,
    testing::Values(
        // Start-up marks the search new; the first search begins at 0.
        Row{"start", SearchState(), {{'M'}, {'B'}}, {0}, 0, 0, 0},
        // A match sends the next search one past its start, not its end, so
        // overlapping matches are found: "aa" in "aaaa" at 0, 1, 2.
        Row{"overlapping_matches",
            SearchState(-1, 9, 9),
            {{'B'}, {'F', 0}, {'B'}, {'F', 1}, {'B'}, {'F', 2}, {'B'}, {'F', -1}},
            {0, 1, 2, 3},
            0,
            3,
            -1},
        // No match leaves the next search where it was, for every later try.
        Row{"no_match_stays", SearchState(0, 7, 3), {{'B'}, {'F', -1}, {'B'}}, {7, 7}, 0, 7, -1},
        // Marking keeps the positions until the next search begins.
        Row{"mark_keeps_positions", SearchState(0, 7, 3), {{'M'}}, {}, -1, 7, 3},
        Row{"mark_then_search", SearchState(0, 7, 3), {{'M'}, {'B'}, {'F', 4}}, {0}, 0, 5, 4},
        // Only a mark sends a search back to 0: not a search that finds nothing.
        Row{"once_only", SearchState(-1, 7, 3), {{'B'}, {'F', -1}, {'B'}}, {0, 0}, 0, 0, -1},
        // A replace-all run: the next search begins at 0 without a mark.
        Row{"run_to_end", SearchState(0, 7, 3), {{'B'}, {'R'}, {'B'}}, {7, 0}, 0, 0, -1},
        Row{"run_keeps_a_mark", SearchState(0, 7, 3), {{'R'}, {'M'}}, {}, -1, 0, -1}),
    [](const testing::TestParamInfo<Row> &row) { return std::string(row.param.name); });

}  // namespace
