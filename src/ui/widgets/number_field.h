#pragma once
// The entry field of every number in the program: it takes only digits,
// ",", "-", "." and Backspace, and keeps its text in the chosen decimal
// separator with the caret at the end. Fields with other rules (digits only,
// no minus, no rewrite) give their own key filter.
#include <QLineEdit>
#include <functional>

namespace airv::ui {

class NumberField : public QLineEdit {
    Q_OBJECT
  public:
    // Keeps a typed character when the filter says so; an empty filter keeps
    // every key.
    using KeyFilter = std::function<bool(char32_t)>;

    explicit NumberField(unsigned numberFormat, QWidget* parent = nullptr);
    // A field with its own key filter, rewriting its separator or not.
    NumberField(unsigned numberFormat, KeyFilter filter, bool rewrites, QWidget* parent = nullptr);

    void SetNumberFormat(unsigned numberFormat);
    unsigned NumberFormat() const { return numberFormat_; }
    // The point-based value of the text: leading number, 0 when there is none.
    double Value() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Rewrite();

    unsigned numberFormat_;
    KeyFilter filter_;
    bool rewrites_ = true;
    bool rewriting_ = false;
};

}  // namespace airv::ui
