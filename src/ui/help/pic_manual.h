#pragma once
// `PicManual`: the small framed panel of the main window with the six manual
// languages (`OptManual0` to `OptManual5`) and the program's Language choice
// (`LanguageChoice`). It stays hidden until the "Help" command shows it
// (Present); picking a manual opens that language's document, choosing a
// language tells the owner (languageChosen); either hides the panel. The
// manual of the program's language is offered first.
#include <QFrame>
#include <QStringList>
#include <optional>

#include "shell/shell.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace airv::ui {

class Panel;

class PicManual : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kLanguages = 6;

    // `helpFolders`: where the documents are looked for, in order.
    PicManual(shell::Shell& shell, QStringList helpFolders, QWidget* parent = nullptr);

    // The document of an option index; empty outside 0 to 5.
    static QString DocumentName(int index);
    // The full path opened for `index`: in the first help folder that holds
    // the document, else in the first folder (so a missing one is named where
    // it was expected). Empty outside 0 to 5.
    QString DocumentPath(int index) const;

    QRadioButton* Option(int index) const;
    // The manual options from top to bottom: the program's language first,
    // then the others in the order of the table.
    QList<QRadioButton*> OptionsInOrder() const;
    QComboBox* LanguageBox() const { return languageBox_; }
    const QStringList& HelpFolders() const { return helpFolders_; }

    // What the Language choice shows as chosen: a language (0 to 5) or the
    // desktop's (nothing), and the desktop's language to name beside it.
    void ShowLanguageChoice(std::optional<unsigned> choice, unsigned desktopLanguage);

    // The click on `OptManual(index)`.
    void Pick(int index);
    // A language picked in `LanguageChoice`: a language, or the desktop's.
    void ChooseLanguage(std::optional<unsigned> choice);
    // "Help": shown at the top right of its window's readings, clear of the
    // toolbar, the first manual option holding the focus.
    void Present();

  signals:
    void languageChosen(std::optional<unsigned> choice);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void LoadCaptions();
    void FillLanguageBox();

    shell::Shell& shell_;
    QStringList helpFolders_;
    QRadioButton* options_[kLanguages] = {};
    QVBoxLayout* optionsLayout_ = nullptr;
    QLabel* languageLabel_ = nullptr;
    QComboBox* languageBox_ = nullptr;
    std::optional<unsigned> languageChoice_;
    unsigned desktopLanguage_ = 0;
    bool filling_ = false;
};

// The help folders of a program living in `programFolder`: "help" beside it
// (the build tree), then the installed data folder ../share/airvantis/help.
QStringList HelpFolders(const QString& programFolder);

// Puts a hidden PicManual on `panel`.
PicManual* AttachHelp(Panel& panel, shell::Shell& shell, QStringList helpFolders);

}  // namespace airv::ui
