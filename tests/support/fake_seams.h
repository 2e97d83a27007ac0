#pragma once
// Scripted stand-ins for the platform seams, for tests: they record what the
// program asked for and answer from a queue instead of showing a dialog.
#include <deque>
#include <optional>
#include <vector>

#include "ui/common/seams.h"

namespace airv::testing {

using ui::FileChoice;
using ui::Platform;

class FakeMessageBox : public ui::MessageBox {
  public:
    struct Shown {
        QString text;
        QString title;
        Icon icon;
    };
    void Show(QWidget*, const QString& text, const QString& title, Icon icon) override {
        shown.push_back({text, title, icon});
    }
    std::vector<Shown> shown;
};

class FakeFileDialog : public ui::FileDialog {
  public:
    std::optional<FileChoice> ChooseSave(QWidget*, ui::SaveKinds kinds) override {
        saveKinds.push_back(kinds);
        return Next(saveAnswers);
    }
    std::optional<FileChoice> ChooseOpen(QWidget*) override { return Next(openAnswers); }
    QString LastFolder() const override { return lastFolder; }

    // Answers in order; an empty queue answers as a cancel.
    std::deque<std::optional<FileChoice>> saveAnswers;
    std::deque<std::optional<FileChoice>> openAnswers;
    QString lastFolder;
    int saveCalls = 0;
    std::vector<ui::SaveKinds> saveKinds;  // what each save dialog offered
    int openCalls = 0;

  private:
    std::optional<FileChoice> Next(std::deque<std::optional<FileChoice>>& queue) {
        ++(&queue == &saveAnswers ? saveCalls : openCalls);
        std::optional<FileChoice> answer;
        if (!queue.empty()) {
            answer.swap(queue.front());
            queue.pop_front();
        }
        return answer;
    }
};

class FakeInputBox : public ui::InputBox {
  public:
    struct Asked {
        QString prompt;
        QString title;
        QString defaultText;
    };
    std::optional<QString> Ask(QWidget*, const QString& prompt, const QString& title,
                               const QString& defaultText) override {
        asked.push_back({prompt, title, defaultText});
        std::optional<QString> answer;
        if (!answers.empty()) {
            answer.swap(answers.front());
            answers.pop_front();
        }
        return answer;
    }
    std::deque<std::optional<QString>> answers;
    std::vector<Asked> asked;
};

class FakeBeeper : public ui::Beeper {
  public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// All four fakes with a Platform over them.
struct FakePlatform {
    FakeMessageBox messageBox;
    FakeFileDialog fileDialog;
    FakeInputBox inputBox;
    FakeBeeper beeper;
    Platform platform{messageBox, fileDialog, inputBox, beeper};
};

}  // namespace airv::testing
