#pragma once
// The one way Qt code turns the string table and core texts into QStrings.
#include <QString>
#include <string_view>

#include "texts/string_table.h"

namespace airv::session {

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text of `key` in `language` (0: the first language, which is also what
// every window uses whose texts the settings do not switch).
inline QString QText(texts::Str key, unsigned language = 0) {
    return FromUtf8(texts::Text(key, language));
}

}  // namespace airv::session
