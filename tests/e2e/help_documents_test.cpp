// The program built in the build tree finds all six manuals where its help
// panel looks for them.
#include <QFileInfo>

#include <gtest/gtest.h>

#include "ui/help/pic_manual.h"

namespace airv::ui {
namespace {

TEST(HelpDocuments, EveryManualIsInTheProgramsHelpFolder) {
    const QStringList folders = HelpFolders(QStringLiteral(AIRV_BIN_DIR));
    ASSERT_FALSE(folders.isEmpty());
    for (int index = 0; index < 6; ++index) {
        const QString path = folders.front() + QLatin1Char('/') + PicManual::DocumentName(index);
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        EXPECT_GT(QFileInfo(path).size(), 10000) << path.toStdString();
    }
}

}  // namespace
}  // namespace airv::ui
