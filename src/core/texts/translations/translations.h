#pragma once
// The translated columns of the string table. Each language lists its texts
// as {key, text} pairs; a key it leaves out is what KeysLackingIn reports.
// The manual of each language is the reference for its terms.
#include <span>

#include "texts/string_table.h"

namespace airv::texts::translations {

struct Translation {
    Str key;
    const char* text;
};

std::span<const Translation> French();
std::span<const Translation> German();
std::span<const Translation> Italian();
std::span<const Translation> Portuguese();
std::span<const Translation> Spanish();

}  // namespace airv::texts::translations
