// airv-docgen: build-time helper that turns the Markdown manuals into PDF and
// draws the pictures of the medium folder and the program icon. It runs on the
// offscreen platform, so the build needs no display.
//
//   airv-docgen pdf <in.md> <out.pdf> <title>
//   airv-docgen picture <setup.ico|backimg.jpg|driver.jpg|icon> <out> [size]
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

#include "shell/app_icon.h"

namespace {

int Fail(const QString& message) {
    std::fprintf(stderr, "airv-docgen: %s\n", qPrintable(message));
    return 1;
}

int MakePdf(const QString& in, const QString& out, const QString& title) {
    QFile source(in);
    if (!source.open(QIODevice::ReadOnly))
        return Fail(in + QStringLiteral(": ") + source.errorString());
    const QString markdown = QString::fromUtf8(source.readAll());

    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    doc.setMetaInformation(QTextDocument::DocumentTitle, title);

    QPdfWriter writer(out);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Airvantis"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
    // print() lays the text out on the writer's pages and numbers them.
    doc.print(&writer);
    if (!QFile::exists(out)) return Fail(out + QStringLiteral(": not written"));
    return 0;
}

QImage Board() {
    // The launcher's client area at 15 twips per pixel: 7620 x 6375 twips.
    QImage image(508, 425, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(225, 240, 250));
    sky.setColorAt(1, QColor(150, 195, 215));
    p.fillRect(image.rect(), sky);
    airv::shell::DrawMeter(p, QRectF(330, 40, 120, 200));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setPixelSize(40);
    p.setFont(font);
    p.setPen(QColor(25, 60, 100));
    p.drawText(QRectF(40, 90, 280, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Airvantis"));
    font.setBold(false);
    font.setPixelSize(18);
    p.setFont(font);
    p.drawText(QRectF(40, 140, 280, 60), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("ZQ61 indoor air meter\nCO2 · temperature · humidity"));
    return image;
}

QImage DriverPicture() {
    // The driver window's picture box: 4575 x 2535 twips.
    QImage image(305, 169, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, image.width(), 0);
    shade.setColorAt(0, QColor(210, 225, 235));
    shade.setColorAt(1, QColor(160, 190, 205));
    p.fillRect(image.rect(), shade);
    // A USB plug and its cable.
    p.setPen(QPen(QColor(40, 50, 60), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30, 60), QPointF(120, 60));
    p.setPen(QPen(QColor(40, 50, 60), 2));
    p.setBrush(QColor(90, 100, 110));
    p.drawRoundedRect(QRectF(120, 45, 50, 30), 4, 4);
    p.setBrush(QColor(200, 205, 210));
    p.drawRect(QRectF(170, 50, 35, 20));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(QColor(25, 60, 100));
    p.drawText(QRectF(215, 40, 90, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("USB"));
    return image;
}

int MakePicture(const QString& kind, const QString& out, int size) {
    QImage image;
    QByteArray format;
    if (kind == QLatin1String("setup.ico")) {
        image = airv::shell::IconImage(48);
        format = "ico";
    } else if (kind == QLatin1String("backimg.jpg")) {
        image = Board();
        format = "jpg";
    } else if (kind == QLatin1String("driver.jpg")) {
        image = DriverPicture();
        format = "jpg";
    } else if (kind == QLatin1String("icon")) {
        image = airv::shell::IconImage(size);
        format = "png";
    } else {
        return Fail(QStringLiteral("unknown picture ") + kind);
    }
    QImageWriter writer(out, format);
    if (!writer.write(image)) return Fail(out + QStringLiteral(": ") + writer.errorString());
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("pdf"))
        return MakePdf(args[2], args[3], args[4]);
    if ((args.size() == 4 || args.size() == 5) && args[1] == QLatin1String("picture"))
        return MakePicture(args[2], args[3], args.size() == 5 ? args[4].toInt() : 48);
    return Fail(
        QStringLiteral("usage: airv-docgen pdf IN.md OUT.pdf TITLE | picture KIND OUT [SIZE]"));
}
