#include "ui/help/pic_manual.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdio>

#include "session/qt_text.h"
#include "ui/main/panel.h"

namespace airv::ui {
namespace {

using texts::Str;

struct Manual {
    Str caption;
    const char* document;
};

constexpr Manual kManuals[PicManual::kLanguages] = {
    {Str::StrManualEnglish, "ZQ61 SW-Help-EN_V2.0.pdf"},
    {Str::StrManualFrench, "ZQ61 SW-Help-FR_V2.0.pdf"},
    {Str::StrManualGerman, "ZQ61 SW-Help-DE_V2.0.pdf"},
    {Str::StrManualItalian, "ZQ61 SW-Help-IT_V2.0.pdf"},
    {Str::StrManualPortuguese, "ZQ61_SW-Help-BPT_V2.0.pdf"},
    {Str::StrManualSpanish, "ZQ61 SW-Help-ES_V2.0.pdf"},
};

bool ValidIndex(int index) {
    return index >= 0 && index < PicManual::kLanguages;
}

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
    for (int i = 0; i < kLanguages; ++i) {
        auto* option = new QRadioButton(session::QText(kManuals[i].caption), this);
        option->setObjectName(QStringLiteral("OptManual%1").arg(i));
        // Not exclusive: a pick is cleared again, which an exclusive group refuses.
        option->setAutoExclusive(false);
        connect(option, &QRadioButton::clicked, this, [this, i] { Pick(i); });
        layout->addWidget(option);
        options_[i] = option;
    }
    adjustSize();
    hide();
}

QString PicManual::DocumentName(int index) {
    return ValidIndex(index) ? QString::fromLatin1(kManuals[index].document) : QString();
}

QString PicManual::DocumentPath(int index) const {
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
    if (QRadioButton* option = Option(index)) option->setChecked(false);
    hide();
}

QStringList HelpFolders(const QString& programFolder) {
    const QDir dir(programFolder);
    return {QDir::cleanPath(dir.filePath(QStringLiteral("help"))),
            QDir::cleanPath(dir.filePath(QStringLiteral("../share/airvantis/help")))};
}

void PicManual::Present() {
    QWidget* window = parentWidget();
    if (window == nullptr) return;
    const auto* main = qobject_cast<const QMainWindow*>(window);
    const QRect area = main != nullptr && main->centralWidget() ? main->centralWidget()->geometry()
                                                                : window->rect();
    adjustSize();
    move(area.right() - width() - 8, area.top() + 8);
    show();
    raise();
}

PicManual* AttachHelp(Panel& panel, shell::Shell& shell, QStringList helpFolders) {
    return new PicManual(shell, std::move(helpFolders), &panel);
}

}  // namespace airv::ui
