// The data file reader under random chunking: any split of the same bytes
// gives the same rows, rows never hold a line end or a capital N, no row is
// longer than the line bound allows, and memory stays bounded.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "recording/data_file.h"

using namespace airv;

namespace {

std::vector<std::string> Read(const std::vector<std::string_view>& chunks) {
    std::vector<std::string> rows;
    recording::DataFileReader reader([&rows](std::string_view line) { rows.emplace_back(line); });
    for (std::string_view chunk : chunks) reader.Feed(chunk);
    reader.Finish();
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    // The first bytes choose the cuts; the rest is the file.
    std::vector<std::size_t> cuts;
    const int count = in.Byte() % 16;
    for (int i = 0; i < count; ++i) cuts.push_back(in.U16());
    // Lines near the bound need long inputs: a byte may ask to repeat the file.
    const int repeat = 1 + in.Byte() % 4;
    std::string file;
    const std::string_view rest = in.Rest();
    for (int i = 0; i < repeat; ++i) file += rest;

    const std::vector<std::string> whole = Read({file});
    std::vector<std::string_view> chunks;
    std::size_t at = 0;
    for (std::size_t cut : cuts) {
        const std::size_t length = std::min(cut % 5000, file.size() - at);
        chunks.push_back(std::string_view(file).substr(at, length));
        at += length;
    }
    chunks.push_back(std::string_view(file).substr(at));
    fuzz::Check(Read(chunks) == whole, "chunking changed the rows");

    for (const std::string& row : whole) {
        fuzz::Check(row.find_first_of("\r\nN") == std::string::npos, "line end or N in a row");
        // Each file byte becomes at most three UTF-8 bytes.
        fuzz::Check(row.size() <= 3 * recording::kMaxLineBytes, "row longer than the bound");
        (void)recording::SplitCells(row);
    }
    return 0;
}
