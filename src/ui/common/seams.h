#pragma once
// The platform facilities that windows use, each behind a small interface so
// that tests substitute scripted fakes. Qt implementations live beside this file.
#include <QString>
#include <optional>

class QWidget;

namespace airv::ui {

class MessageBox {
  public:
    enum class Icon { None, Critical, Information };
    virtual ~MessageBox() = default;
    // Modal, one OK button. An empty title means no title.
    virtual void Show(QWidget* parent, const QString& text, const QString& title, Icon icon) = 0;
};

struct FileChoice {
    QString filePath;   // full path
    QString fileTitle;  // name without folder
    bool csv = false;   // "CSV" chosen in a save dialog that offers it
};

// What a save dialog offers: data files only (a recording), or also CSV (a list).
enum class SaveKinds { DataFile, DataFileOrCsv };

// One dialog for opening and saving whose state (last chosen name, folder)
// carries over between uses, as the common dialog of the main window does.
class FileDialog {
  public:
    virtual ~FileDialog() = default;
    // nullopt on cancel. Save asks before overwriting an existing file.
    virtual std::optional<FileChoice> ChooseSave(QWidget* parent, SaveKinds kinds) = 0;
    virtual std::optional<FileChoice> ChooseOpen(QWidget* parent) = 0;
    // The folder of the last chosen file, empty before the first choice.
    virtual QString LastFolder() const = 0;
};

class InputBox {
  public:
    virtual ~InputBox() = default;
    // nullopt on cancel.
    virtual std::optional<QString> Ask(QWidget* parent, const QString& prompt, const QString& title,
                                       const QString& defaultText) = 0;
};

class Beeper {
  public:
    virtual ~Beeper() = default;
    virtual void Beep() = 0;
};

// The set of seams a program runs with. Owned by the application object;
// windows keep a reference.
struct Platform {
    MessageBox& messageBox;
    FileDialog& fileDialog;
    InputBox& inputBox;
    Beeper& beeper;
};

}  // namespace airv::ui
