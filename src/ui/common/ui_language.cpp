#include "ui/common/ui_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <memory>

#include "texts/languages.h"
#include "texts/string_table.h"

namespace airv::ui {

namespace {

// Qt's translation while one is installed; the application owns it.
QPointer<QTranslator> g_qtTranslation;

}  // namespace

QStringList QtTranslationFolders() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    const QString debian = QStringLiteral("/usr/share/qt6/translations");
    if (QDir(folders.front()).canonicalPath() != QDir(debian).canonicalPath())
        folders.push_back(debian);
    return folders;
}

bool ApplyLanguage(unsigned language) {
    texts::ChooseLanguage(language);
    language = texts::ChosenLanguage();

    std::unique_ptr<QTranslator> next;
    bool found = language == texts::kEnglish;
    if (!found) {
        next = std::make_unique<QTranslator>();
        const QLocale locale(QString::fromLatin1(texts::InfoOf(language).qtLocale));
        for (const QString& folder : QtTranslationFolders()) {
            if (next->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
                found = true;
                break;
            }
        }
    }
    if (g_qtTranslation) {
        QCoreApplication::removeTranslator(g_qtTranslation);
        delete g_qtTranslation.data();
    }
    if (next && found) {
        g_qtTranslation = next.release();
        g_qtTranslation->setParent(QCoreApplication::instance());
        QCoreApplication::installTranslator(g_qtTranslation);
    }
    // Windows learn of the change also where Qt's translation stayed the
    // same (none for English, or none found); the application hands the
    // event to every top-level window, which passes it to its children.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(application, &change);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    return found;
}

QString QtTranslationInUse() {
    return g_qtTranslation ? g_qtTranslation->filePath() : QString();
}

}  // namespace airv::ui
