#pragma once
// Temporary medium folders for the launcher tests: real pictures, documents
// and runnable scripts under the given relative names.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <initializer_list>

#include <gtest/gtest.h>

namespace airv::launcher::testing {

// Pictures are filled with this colour.
inline const QColor kPictureColour(20, 40, 160);

class MediumFolder {
  public:
    MediumFolder() { EXPECT_TRUE(dir_.isValid()); }
    explicit MediumFolder(std::initializer_list<const char*> files) : MediumFolder() {
        for (const char* file : files) Add(QString::fromLatin1(file));
    }

    QString Path() const { return dir_.path(); }
    QString Abs(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }

    // "x/" makes a folder; .jpg and .ico a picture; .exe a script that
    // writes its own name into started.txt; anything else some bytes.
    void Add(const QString& relative) {
        const QString path = Abs(relative);
        if (relative.endsWith(QLatin1Char('/'))) {
            ASSERT_TRUE(QDir().mkpath(path));
            return;
        }
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        if (relative.endsWith(QLatin1String(".jpg")) || relative.endsWith(QLatin1String(".ico"))) {
            QImage image(64, 64, QImage::Format_RGB32);
            image.fill(kPictureColour);
            ASSERT_TRUE(image.save(path, relative.endsWith(QLatin1String(".ico")) ? "ico" : "jpg"));
            return;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (relative.endsWith(QLatin1String(".exe"))) {
            file.write("#!/bin/sh\necho \"$0\" >> \"$(dirname \"$0\")/../started.txt\"\n");
            file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
        } else {
            file.write("%PDF-1.4\n");
        }
    }

  private:
    QTemporaryDir dir_;
};

}  // namespace airv::launcher::testing
