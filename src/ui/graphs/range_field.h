#pragma once
// An entry field of the range dialogs: a key filter of its own and,
// optionally, the rewrite of the decimal separator as it is typed.
#include <QLineEdit>
#include <functional>

namespace airv::ui {

class RangeField final : public QLineEdit {
    Q_OBJECT
  public:
    using KeyFilter = std::function<bool(char32_t)>;
    // An empty filter keeps every key.
    RangeField(const QString& objectName, KeyFilter filter, bool rewrites, unsigned numberFormat,
               QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Rewrite();

    KeyFilter filter_;
    unsigned numberFormat_;
    bool rewriting_ = false;
};

}  // namespace airv::ui
