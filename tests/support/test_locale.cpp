// Every test program runs in one locale, whatever the desktop that starts it:
// the program under test picks its language from the locale variables, and
// the tests read its English texts. AIRV_TEST_LANG names another locale
// (scripts/screenshot.sh takes the German pictures with de_DE.UTF-8).
#include <cstdlib>
#include <initializer_list>

namespace {

const bool kLocaleSet = [] {
    const char* wanted = std::getenv("AIRV_TEST_LANG");
    ::setenv("LANG", wanted != nullptr && *wanted != '\0' ? wanted : "C.UTF-8", 1);
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) ::unsetenv(name);
    return true;
}();

}  // namespace
