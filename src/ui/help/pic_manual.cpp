/*
 * Builds the hidden help panel: one radio button per manual language, then a combo box for the
 * program's language. LoadCaptions sets the texts and reorders the buttons so the manual in the
 * chosen language comes first; it runs again on every LanguageChange. FillLanguageBox rebuilds the
 * combo box while `filling_` is set, and the activated handler ignores activations during that
 * time. Clicking an option finds its document in the help folders, asks the shell to open it,
 * unchecks the option and hides the panel. Choosing a combo entry hides the panel and emits
 * languageChosen.
 */
#include "ui/help/pic_manual.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdio>

#include "session/qt_text.h"
#include "texts/languages.h"
#include "ui/main/panel.h"

namespace airv::ui {
namespace {

using texts::Str;

// Pairs a string-table caption with the file name of that language's document.
struct Manual {
    Str caption;
    const char* document;
};

// In the order of the string table's languages.
constexpr Manual kManuals[PicManual::kLanguages] = {
    {Str::StrManualEnglish, "ZQ61 SW-Help-EN_V2.0.pdf"},
    {Str::StrManualFrench, "ZQ61 SW-Help-FR_V2.0.pdf"},
    {Str::StrManualGerman, "ZQ61 SW-Help-DE_V2.0.pdf"},
    {Str::StrManualItalian, "ZQ61 SW-Help-IT_V2.0.pdf"},
    {Str::StrManualPortuguese, "ZQ61_SW-Help-BPT_V2.0.pdf"},
    {Str::StrManualSpanish, "ZQ61 SW-Help-ES_V2.0.pdf"},
};
// Ties the table's length to the language count, so a change in the number of languages stops
// compilation until this table matches it.
static_assert(PicManual::kLanguages == texts::kLanguageCount);

// The range check shared by DocumentName, DocumentPath and Option, for example -1 and 6 are both
// rejected.
bool ValidIndex(int index) {
    return index >= 0 && index < PicManual::kLanguages;
}

// The desktop's entry of LanguageChoice holds no language.
constexpr int kDesktopEntry = -1;

}  // namespace

PicManual::PicManual(shell::Shell& shell, QStringList helpFolders, QWidget* parent)
    : QFrame(parent), shell_(shell), helpFolders_(std::move(helpFolders)) {
    setObjectName(QStringLiteral("PicManual"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(4);
    // A nested layout of its own, so LoadCaptions can reorder the options without moving the rule,
    // label or combo box below them.
    optionsLayout_ = new QVBoxLayout;
    optionsLayout_->setSpacing(4);
    layout->addLayout(optionsLayout_);
    for (int i = 0; i < kLanguages; ++i) {
        auto* option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("OptManual%1").arg(i));
        // Not exclusive: a pick is cleared again, which an exclusive group refuses.
        option->setAutoExclusive(false);
        // Each button captures its table index, so it opens its own manual whatever position the
        // reordering gives it.
        connect(option, &QRadioButton::clicked, this, [this, i] { Pick(i); });
        options_[i] = option;
    }

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addSpacing(2);
    layout->addWidget(rule);
    languageLabel_ = new QLabel(this);
    languageLabel_->setObjectName(QStringLiteral("LblLanguage"));
    layout->addWidget(languageLabel_);
    languageBox_ = new QComboBox(this);
    languageBox_->setObjectName(QStringLiteral("LanguageChoice"));
    languageBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    languageLabel_->setBuddy(languageBox_);
    layout->addWidget(languageBox_);
    // Item data holds the language index, or kDesktopEntry for the desktop entry; data 2 becomes
    // the choice 2, and -1 becomes no choice.
    connect(languageBox_, &QComboBox::activated, this, [this](int entry) {
        if (filling_) return;
        const int language = languageBox_->itemData(entry).toInt();
        ChooseLanguage(language == kDesktopEntry ? std::nullopt
                                                 : std::optional<unsigned>(language));
    });

    // The panel starts hidden until Present shows it.
    LoadCaptions();
    hide();
}

void PicManual::LoadCaptions() {
    for (int i = 0; i < kLanguages; ++i) options_[i]->setText(session::QText(kManuals[i].caption));
    // The manual in the program's language first, the others after it.
    for (QRadioButton* option : options_) optionsLayout_->removeWidget(option);
    // Removing and then re-adding the buttons puts them in display order, for example 2, 0, 1, 3,
    // 4, 5 when language 2 is chosen.
    for (QRadioButton* option : OptionsInOrder()) optionsLayout_->addWidget(option);
    languageLabel_->setText(session::QText(Str::StrLanguage));
    FillLanguageBox();
    // Captions change width with the language, so the frame is resized to fit them.
    adjustSize();
}

void PicManual::FillLanguageBox() {
    filling_ = true;
    languageBox_->clear();
    languageBox_->addItem(
        session::QText(Str::StrDesktopLanguage,
                       QString::fromUtf8(texts::InfoOf(desktopLanguage_).nativeName)),
        kDesktopEntry);
    // Each language by its own name, so that whoever reads it finds it.
    for (int i = 0; i < kLanguages; ++i)
        languageBox_->addItem(QString::fromUtf8(texts::InfoOf(static_cast<unsigned>(i)).nativeName),
                              i);
    // Entry 0 is the desktop and language n sits at entry n + 1, so choice 3 selects entry 4 and
    // no choice selects entry 0.
    languageBox_->setCurrentIndex(languageChoice_ ? static_cast<int>(*languageChoice_) + 1 : 0);
    filling_ = false;
}

void PicManual::ShowLanguageChoice(std::optional<unsigned> choice, unsigned desktopLanguage) {
    // A choice outside 0 to 5 is shown as the desktop entry.
    languageChoice_ = choice && *choice < static_cast<unsigned>(kLanguages) ? choice : std::nullopt;
    desktopLanguage_ = desktopLanguage;
    FillLanguageBox();
}

QList<QRadioButton*> PicManual::OptionsInOrder() const {
    // Expects ChosenLanguage below kLanguages, since it indexes options_ directly.
    const int first = static_cast<int>(texts::ChosenLanguage());
    QList<QRadioButton*> ordered{options_[first]};
    for (int i = 0; i < kLanguages; ++i)
        if (i != first) ordered.push_back(options_[i]);
    return ordered;
}

void PicManual::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) return;
    LoadCaptions();
    // Presenting again repositions the panel for its new size and moves the focus to the new first
    // option.
    if (isVisible()) Present();
}

QString PicManual::DocumentName(int index) {
    return ValidIndex(index) ? QString::fromLatin1(kManuals[index].document) : QString();
}

QString PicManual::DocumentPath(int index) const {
    // With no help folders the path is empty, so Pick only hides the panel.
    if (!ValidIndex(index) || helpFolders_.isEmpty()) return {};
    const QString name = DocumentName(index);
    for (const QString& folder : helpFolders_) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile()) return path;
    }
    return QDir(helpFolders_.front()).filePath(name);
}

QRadioButton* PicManual::Option(int index) const {
    return ValidIndex(index) ? options_[index] : nullptr;
}

void PicManual::Pick(int index) {
    const QString path = DocumentPath(index);
    if (!path.isEmpty()) {
        QString error;
        // No message box: the user sees that nothing opened; the reason goes
        // to standard error for whoever diagnoses it.
        if (!shell_.OpenDocument(path, error))
            std::fprintf(stderr, "airvantis: cannot open the manual \"%s\": %s\n",
                         qPrintable(QDir::toNativeSeparators(path)), qPrintable(error));
    }
    // Unchecked so the panel never shows a stale pick. It is hidden whether or not the document
    // opened.
    if (QRadioButton* option = Option(index)) option->setChecked(false);
    hide();
}

void PicManual::ChooseLanguage(std::optional<unsigned> choice) {
    hide();
    emit languageChosen(choice);
}

QStringList HelpFolders(const QString& programFolder) {
    const QDir dir(programFolder);
    // cleanPath resolves the "..", so for a program folder ending in bin the second folder lies
    // beside bin, not inside it.
    return {QDir::cleanPath(dir.filePath(QStringLiteral("help"))),
            QDir::cleanPath(dir.filePath(QStringLiteral("../share/airvantis/help")))};
}

void PicManual::Present() {
    QWidget* window = parentWidget();
    if (window == nullptr) return;
    const auto* main = qobject_cast<const QMainWindow*>(window);
    // A main window's central widget excludes its toolbar, so the panel sits below it.
    const QRect area = main != nullptr && main->centralWidget() ? main->centralWidget()->geometry()
                                                                : window->rect();
    adjustSize();
    // adjustSize comes first so the width is current; with a right edge of 799 and a width of 200,
    // x is 591.
    move(area.right() - width() - 8, area.top() + 8);
    show();
    raise();
    OptionsInOrder().front()->setFocus();
}

// The panel is a Qt child of `panel`, which therefore owns and deletes it.
PicManual* AttachHelp(Panel& panel, shell::Shell& shell, QStringList helpFolders) {
    return new PicManual(shell, std::move(helpFolders), &panel);
}

}  // namespace airv::ui
