// airv-docgen: build-time helper that turns the Markdown manuals into PDF and
// draws the pictures of the medium folder and the program icon. It runs on the
// offscreen platform, so the build needs no display.
//
//   airv-docgen pdf <in.md> <out.pdf> <title>
//   airv-docgen picture <setup.ico|backimg.jpg|driver.jpg|icon> <out> [size]
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <cmath>
#include <cstdio>

#include "shell/app_icon.h"

namespace {

int Fail(const QString& message) {
    std::fprintf(stderr, "airv-docgen: %s\n", qPrintable(message));
    return 1;
}

// Page geometry: the writer's margins, and 1 cm more at the foot for the page
// number.
constexpr qreal kFootCm = 1.0;
constexpr qreal kLayoutDpi = 96.0;  // frame margins are given at this resolution

// Qt's Markdown reader gives code blocks a fence or language property, or a
// fixed-pitch font.
bool IsCodeBlock(const QTextBlock& block) {
    // The first cell of a table after a code block keeps the code's formats.
    if (QTextCursor(block).currentTable() != nullptr) return false;
    const QTextBlockFormat format = block.blockFormat();
    return format.hasProperty(QTextFormat::BlockCodeFence) ||
           format.hasProperty(QTextFormat::BlockCodeLanguage) ||
           block.charFormat().fontFixedPitch();
}

// Code lines are copied into a terminal: none may wrap. Each stays one line
// (no line breaking in it), in one monospace size for the whole document
// that lets its longest line fit the text width, at most 9 pt.
void FitCodeBlocks(QTextDocument& doc, QPaintDevice& device, qreal textWidth) {
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(9);
    const QFontMetricsF metrics(mono, &device);
    qreal widest = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (!IsCodeBlock(block)) continue;
        const qreal indent =
            block.blockFormat().leftMargin() + block.blockFormat().indent() * doc.indentWidth();
        widest = qMax(widest, metrics.horizontalAdvance(block.text()) + indent);
    }
    if (widest <= 0) return;
    // A little room for rounding between measuring and laying out.
    const qreal size = qBound<qreal>(6.0, std::floor(9.0 * textWidth * 0.97 / widest * 4) / 4, 9.0);
    mono.setPointSizeF(size);
    QTextCharFormat code;
    code.setFont(mono);
    QTextCursor cursor(&doc);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (!IsCodeBlock(block)) continue;
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        format.setNonBreakableLines(true);
        cursor.setBlockFormat(format);
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(code);
    }
}

// The whole document laid out anew. After a table's format changes, Qt's
// incremental layout leaves the text after that table unlaid (no lines, no
// height), and it would not be printed.
void LayOutAgain(QTextDocument& doc) {
    doc.markContentsDirty(0, doc.characterCount());
}

// Every table's heading row repeats at the top of each page it runs on to.
// After a code block, Qt's Markdown reader opens the table's first cell with
// an empty paragraph and the code's spacing, which pushes that heading down a
// line: the cell keeps only its text.
void RepeatTableHeadings(QTextDocument& doc) {
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (table == nullptr) continue;
        QTextTableFormat format = table->format();
        format.setHeaderRowCount(1);
        table->setFormat(format);
        for (QTextTableCell cell = table->cellAt(0, 0);
             cell.firstCursorPosition().block() != cell.lastCursorPosition().block() &&
             cell.firstCursorPosition().block().text().isEmpty();
             cell = table->cellAt(0, 0))
            cell.firstCursorPosition().deleteChar();
        QTextCursor cursor = table->cellAt(0, 0).firstCursorPosition();
        QTextBlockFormat spacing = cursor.blockFormat();
        spacing.setTopMargin(0);
        spacing.setBottomMargin(0);
        cursor.setBlockFormat(spacing);
        // The heading row in bold, the first cell as the others.
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(0, column);
            QTextCursor text = cell.firstCursorPosition();
            text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            text.mergeCharFormat(bold);
        }
    }
}

// A heading never ends a page: one whose next line would fall on the next
// page starts that page. Each move can move later text, so the check starts
// again after it.
void KeepHeadingsWithTheirText(QTextDocument& doc) {
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const qreal pageHeight = doc.pageSize().height();
    const auto page = [pageHeight](qreal y) { return int(y / pageHeight); };
    for (bool moved = true; moved;) {
        moved = false;
        for (QTextBlock block = doc.begin(); block.isValid() && block.next().isValid();
             block = block.next()) {
            QTextBlockFormat format = block.blockFormat();
            if (format.headingLevel() == 0 ||
                format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            const QTextBlock next = block.next();
            const QRectF heading = layout->blockBoundingRect(block);
            const QRectF following = layout->blockBoundingRect(next);
            const QTextLayout* lines = next.layout();
            const qreal firstLineBottom =
                following.top() + (lines != nullptr && lines->lineCount() > 0
                                       ? lines->lineAt(0).rect().bottom()
                                       : following.height());
            if (page(heading.top()) == page(firstLineBottom - 1)) continue;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
            LayOutAgain(doc);
            moved = true;
            break;
        }
    }
}

int MakePdf(const QString& in, const QString& out, const QString& title) {
    QFile source(in);
    if (!source.open(QIODevice::ReadOnly))
        return Fail(in + QStringLiteral(": ") + source.errorString());
    const QString markdown = QString::fromUtf8(source.readAll());

    QPdfWriter writer(out);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Airvantis"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));

    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    doc.setMetaInformation(QTextDocument::DocumentTitle, title);
    // Laid out on the writer's own pages, in its units.
    doc.documentLayout()->setPaintDevice(&writer);
    const qreal scale = writer.logicalDpiY() / kLayoutDpi;
    const qreal foot = kFootCm / 2.54 * kLayoutDpi;
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setMargin(0);
    frame.setBottomMargin(foot);
    doc.rootFrame()->setFrameFormat(frame);
    doc.setPageSize(QSizeF(writer.width(), writer.height()));

    FitCodeBlocks(doc, writer, writer.width());
    RepeatTableHeadings(doc);
    LayOutAgain(doc);
    KeepHeadingsWithTheirText(doc);

    QPainter painter(&writer);
    const QSizeF page = doc.pageSize();
    const QFontMetricsF numbers(doc.defaultFont(), &writer);
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) writer.newPage();
        painter.save();
        painter.translate(0, -i * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        // Not the foot: the layout leaves it empty, and a block that starts the
        // next page would otherwise be drawn (as hidden text) there too.
        context.clip = QRectF(0, i * page.height(), page.width(), page.height() - foot * scale);
        painter.setClipRect(context.clip);
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
        const QString number = QString::number(i + 1);
        painter.setFont(doc.defaultFont());
        painter.drawText(QPointF(page.width() - numbers.horizontalAdvance(number),
                                 page.height() - foot * scale / 2 + numbers.ascent() / 2),
                         number);
    }
    painter.end();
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
