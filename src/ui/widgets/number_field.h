#pragma once
// The entry field of every number in the program: it takes only digits,
// ",", "-", "." and Backspace, and keeps its text in the chosen decimal
// separator with the caret at the end.
#include <QLineEdit>

namespace airv::ui {

class NumberField : public QLineEdit {
    Q_OBJECT
  public:
    explicit NumberField(unsigned numberFormat, QWidget* parent = nullptr);

    void SetNumberFormat(unsigned numberFormat);
    unsigned NumberFormat() const { return numberFormat_; }
    // The point-based value of the text: leading number, 0 when there is none.
    double Value() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Rewrite();

    unsigned numberFormat_;
    bool rewriting_ = false;
};

}  // namespace airv::ui
