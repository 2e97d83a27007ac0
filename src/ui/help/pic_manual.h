#pragma once
// `PicManual`: the small framed panel of the main window with the six manual
// languages (`OptManual0` to `OptManual5`). It stays hidden until the "Help"
// command shows it (Present); a pick opens that language's document and hides it.
#include <QFrame>
#include <QStringList>

#include "shell/shell.h"

class QRadioButton;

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
    const QStringList& HelpFolders() const { return helpFolders_; }

    // The click on `OptManual(index)`.
    void Pick(int index);
    // "Help": shown at the top right of its window's readings, clear of the toolbar.
    void Present();

  private:
    shell::Shell& shell_;
    QStringList helpFolders_;
    QRadioButton* options_[kLanguages] = {};
};

// The help folders of a program living in `programFolder`: "help" beside it
// (the build tree), then the installed data folder ../share/airvantis/help.
QStringList HelpFolders(const QString& programFolder);

// Puts a hidden PicManual on `panel`.
PicManual* AttachHelp(Panel& panel, shell::Shell& shell, QStringList helpFolders);

}  // namespace airv::ui
