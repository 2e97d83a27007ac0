#pragma once
// The one way Qt code turns the string table and core texts into QStrings.
#include <QString>
#include <string_view>
#include <type_traits>

#include "texts/string_table.h"

namespace airv::session {

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What fills a placeholder: a text as it is, a whole number in digits.
inline QString PlaceholderValue(const QString& text) {
    return text;
}
template <typename Number, typename = std::enable_if_t<std::is_integral_v<Number>>>
QString PlaceholderValue(Number number) {
    return QString::number(number);
}

// The text of `key` in the chosen language.
inline QString QText(texts::Str key) {
    return FromUtf8(texts::Text(key));
}

// ... with %1, %2, ... filled by `values` in that order, wherever the text
// puts them. A value is never searched for placeholders itself.
template <typename... Values>
QString QText(texts::Str key, const Values&... values) {
    static_assert(sizeof...(Values) <= 9, "placeholders run from %1 to %9");
    return QText(key).arg(PlaceholderValue(values)...);
}

}  // namespace airv::session
