#include "ui/help/pic_manual.h"

#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdio>

#include "ui/main/panel.h"

namespace airv::ui {
namespace {

struct Manual {
    const char* caption;
    const char* document;
};

// The captions are fixed; they do not come from the string table.
constexpr Manual kManuals[PicManual::kLanguages] = {
    {"English", "ZQ61 SW-Help-EN_V2.0.pdf"},     {"French", "ZQ61 SW-Help-FR_V2.0.pdf"},
    {"German", "ZQ61 SW-Help-DE_V2.0.pdf"},      {"Italian", "ZQ61 SW-Help-IT_V2.0.pdf"},
    {"Portuguese", "ZQ61_SW-Help-BPT_V2.0.pdf"}, {"Spanish", "ZQ61 SW-Help-ES_V2.0.pdf"},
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
        auto* option = new QRadioButton(QString::fromLatin1(kManuals[i].caption), this);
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

PicManual* AttachHelp(Panel& panel, shell::Shell& shell, QStringList helpFolders) {
    auto* manual = new PicManual(shell, std::move(helpFolders), &panel);
    QObject::connect(
        &panel, &Panel::commandRequested, manual, [&panel, manual](const QString& key) {
            if (key != QLatin1String("Help")) return;
            // Top right of the readings, clear of the toolbar.
            const QRect area =
                panel.centralWidget() ? panel.centralWidget()->geometry() : panel.rect();
            manual->adjustSize();
            manual->move(area.right() - manual->width() - 8, area.top() + 8);
            manual->show();
            manual->raise();
        });
    return manual;
}

}  // namespace airv::ui
