#pragma once
// The program's language while it runs: the string table's chosen language
// and Qt's own texts (standard buttons, the file, print and input dialogs)
// from Qt's translations. A switch tells every window (QEvent::LanguageChange)
// and each loads its captions again: it takes effect at once.
#include <QString>
#include <QStringList>

namespace airv::ui {

// Where Qt's translations are looked for, in order: Qt's own translations
// folder as this Qt reports it, then Debian's, where qt6-translations-l10n
// installs them.
QStringList QtTranslationFolders();

// Chooses `language` (a string table element; outside the table: English)
// for every text from now on, loads Qt's translation of it (none for English,
// whose texts are Qt's own), and has every window load its captions in it
// before returning. False when Qt's translation was wanted but not found:
// Qt's texts then stay English.
bool ApplyLanguage(unsigned language);

// The file of Qt's translation in use, empty for none.
QString QtTranslationInUse();

}  // namespace airv::ui
