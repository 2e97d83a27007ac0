// The list rows' block arena: every row reads back as stored, whichever
// block it landed in, across block ends and for rows longer than a block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/lists/list_model.h"

namespace airv::ui {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(ListRowStore, RowsReadBackAsStoredAcrossBlocks) {
    struct Case {
        const char* what;
        std::vector<std::size_t> lengths;  // each row is its index's letter, repeated
    } cases[] = {
        {"empty rows and an empty store", {0, 0, 0}},
        {"the first block filled to its last byte", {kMiB - 10, 10, 1}},
        {"a row one byte over the first block's end", {kMiB - 10, 11, 5}},
        {"a row longer than a block, then short ones", {100, 5 * kMiB + 3, 7, 2 * kMiB}},
        {"many short rows over several blocks", std::vector<std::size_t>(200'000, 53)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListRowStore store;
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            rows.emplace_back(c.lengths[i], static_cast<char>('a' + i % 26));
            store.Store(rows.back());
        }
        ASSERT_EQ(store.Stored(), rows.size());
        EXPECT_EQ(store.Shown(), 0u);
        store.ShowStored();
        EXPECT_EQ(store.Shown(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(store.Line(i), rows[i]) << "row " << i;
        }
        std::size_t bytes = 0;
        for (const std::string& row : rows) bytes += row.size();
        EXPECT_GE(store.MemoryBytes(), bytes);
    }
}

}  // namespace
}  // namespace airv::ui
