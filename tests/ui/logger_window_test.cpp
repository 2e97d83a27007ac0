// The logger window and the download as the user sees it: Memory's layout,
// GridSet rows as sets arrive, DataList listings from a click, and the
// messages of an empty logger and of a transfer that broke off.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "support/fake_seams.h"
#include "support/scripted_meter_port.h"
#include "ui/common/window_placement.h"
#include "ui/lists/list_model.h"
#include "ui/lists/list_window.h"
#include "ui/logger/logger_download.h"
#include "ui/logger/memory_window.h"
#include "ui/logger/set_lister.h"

namespace airv::ui {
namespace {

using testing::FakeMessageBox;
using testing::ScriptedMeterPort;

QByteArray Header(int records, const char* bcdTime = "\x09\x30\x05", int interval = 5) {
    QByteArray h;
    h.append(static_cast<char>(records >> 8));
    h.append(static_cast<char>(records & 0xFF));
    h.append('\0');
    h.append(bcdTime, 3);
    h.append(static_cast<char>(interval >> 8));
    h.append(static_cast<char>(interval & 0xFF));
    return h;
}

// Record bytes: status, unused, CO2, RH (tenths), temperature word (tenths).
QByteArray Record(int co2, int rhTenths, int tempWord, char status = 0) {
    QByteArray r;
    r.append(status);
    r.append('\x5A');
    for (int word : {co2, rhTenths, tempWord}) {
        r.append(static_cast<char>((word >> 8) & 0xFF));
        r.append(static_cast<char>(word & 0xFF));
    }
    return r;
}

QByteArray Records(int count, int co2Base = 500) {
    QByteArray out;
    for (int k = 0; k < count; ++k) out += Record(co2Base + k, 450, 250);
    return out;
}

// A DataList owner for tests: makes plain DataList windows and counts the
// timer restarts a listing asks for.
struct Rig {
    ScriptedMeterPort port;
    FakeMessageBox messages;
    QMainWindow main;
    int pauses = 0, resumes = 0, timerStarts = 0, dataListsMade = 0;
    std::unique_ptr<LoggerDownload> download;

    Rig() {
        main.setGeometry(40, 60, 300, 200);
        LoggerHooks hooks;
        hooks.mainWindow = [this]() -> QWidget* { return &main; };
        hooks.createDataList = [this] {
            ++dataListsMade;
            auto* w = new ListWindow(ListKind::DataList, nullptr, &main);
            PlaceRightOf(*w, main, TopEdge::LevelWithMain);
            return w;
        };
        hooks.enableTimers = [this] { ++timerStarts; };
        download = std::make_unique<LoggerDownload>(
            port,
            link::LoggerTransferDriver::LivePause{[this] { ++pauses; }, [this] { ++resumes; }},
            messages, std::move(hooks));
        // A stall after 2 s: room for a loaded machine between two pieces.
        download->Driver().SetTiming({20, 2000});
    }
    // Feeds a set's header and then its records a piece at a time, each
    // piece once its pacing byte went out on the real timer (after the
    // header pause, after the quiet line).
    void FeedSet(const QByteArray& header, const QByteArray& records) {
        FeedPiece(header);
        for (qsizetype at = 0; at < records.size(); at += 256) FeedPiece(records.mid(at, 256));
    }
    void FeedPiece(const QByteArray& piece) {
        const int before = static_cast<int>(port.Sent().size());
        port.Inject(piece);
        EXPECT_TRUE(QTest::qWaitFor([&] { return port.Sent().size() > before; }, 2000));
    }
    int Sent() const { return static_cast<int>(port.Sent().size()); }
};

std::vector<QString> GridRow(const MemoryWindow& memory, int r) {
    std::vector<QString> cells;
    for (int c = 0; c < 4; ++c)
        cells.push_back(memory.Grid()->model()->index(r, c).data().toString());
    return cells;
}

void ClickRow(MemoryWindow& memory, int r) {
    QTableView* grid = memory.Grid();
    const QRect rect = grid->visualRect(grid->model()->index(r, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

TEST(MemoryWindowLayout, NamesCaptionsHeadingsAndPlace) {
    QMainWindow main;
    main.setGeometry(30, 40, 320, 240);
    MemoryWindow memory;
    PlaceRightOf(memory, main, TopEdge::LevelWithMain);
    EXPECT_EQ(memory.objectName(), "Memory");
    EXPECT_EQ(memory.windowTitle(), "Data Logger");
    auto* bar = memory.findChild<QProgressBar*>("MBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    auto* gauge = memory.findChild<FloodGauge*>("MSize");
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->Caption(), "Memory Size");
    const std::pair<const char*, const char*> labels[] = {
        {"Label1", "Capacity : 128 K"}, {"Label2", "Used"}, {"Label3", "Unused"}};
    for (const auto& [name, text] : labels) {
        auto* label = memory.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), text);
    }
    auto* grid = memory.findChild<QTableView*>("GridSet");
    ASSERT_NE(grid, nullptr);
    const char* headings[] = {"Set", "Time", "Records", "Intv."};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal).toString(), headings[c]);
    EXPECT_EQ(memory.pos(), QPoint(main.frameGeometry().right() + 1, main.frameGeometry().top()));
    // Bar and gauge are held within 0..100.
    for (const auto& [in, out] : {std::pair{-5, 0}, {37, 37}, {140, 100}}) {
        memory.SetProgress(in);
        memory.SetGauge(in);
        EXPECT_EQ(bar->value(), out);
        EXPECT_EQ(gauge->Value(), out);
    }
}

// The widest text of the values 0..max in this font, found by measuring
// each of them.
QString WidestNumber(const QFontMetrics& metrics, int max) {
    QString widest;
    for (int v = 0, width = -1; v <= max; ++v) {
        const QString text = QString::number(v);
        if (metrics.horizontalAdvance(text) > width) {
            width = metrics.horizontalAdvance(text);
            widest = text;
        }
    }
    return widest;
}

TEST(MemoryWindowLayout, EveryGridSetColumnFitsItsWidestValue) {
    // Each column is as wide as its template in the window's font, and wider
    // where its widest possible value needs it: set numbers up to 255, start
    // times of two hexadecimal digits per field (as the header's bytes give
    // them), record counts and intervals up to 65535.
    MemoryWindow memory;
    memory.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memory));
    QTableView* grid = memory.Grid();
    const QFontMetrics metrics(grid->font());
    QChar widestHex;
    for (const QChar c : QStringLiteral("0123456789ABCDEF"))
        if (widestHex.isNull() ||
            metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widestHex))
            widestHex = c;
    const QString hex2(2, widestHex);
    const QString widest[] = {WidestNumber(metrics, 255), hex2 + ':' + hex2 + ':' + hex2,
                              WidestNumber(metrics, 65535), WidestNumber(metrics, 65535)};
    SetListModel::Row row;
    row.set = widest[0].toInt();
    row.startTime = widest[1];
    row.records = widest[2].toInt();
    row.interval = widest[3].toInt();
    memory.AddSet(row);
    const QString templates[] = {" No.S ", "AA:AA:AA", " Records ", "INTVV"};
    const int margin = MemoryWindow::CellMargin(*grid);
    EXPECT_GT(margin, 0);
    EXPECT_LT(margin, 16);
    const QAbstractItemView* view = grid;
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(widest[c].toStdString());
        EXPECT_EQ(grid->model()->index(0, c).data().toString(), widest[c]);
        // At least what the view says it needs to show the cell uncut, and
        // at least the template's width; no wider than the larger of them.
        const int needed = view->sizeHintForColumn(c);
        const int templateWidth = metrics.horizontalAdvance(templates[c]) + margin;
        EXPECT_GE(grid->columnWidth(c), needed);
        EXPECT_GE(grid->columnWidth(c), templateWidth);
        EXPECT_LE(grid->columnWidth(c), std::max(needed, templateWidth) + 1);
    }
    // The set number's template is the wider: the column keeps its width.
    EXPECT_LE(grid->columnWidth(0), metrics.horizontalAdvance(templates[0]) + margin + 1);
}

// Run also under Xvfb with openbox (AIRV_WINDOW_MANAGER=1), where the
// windows have real frames.
TEST(MemoryPlacement, JustRightOfTheMainWindowTopsLevel) {
    const bool managed = qEnvironmentVariableIsSet("AIRV_WINDOW_MANAGER");
    Rig rig;
    rig.main.move(100, 80);
    rig.main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.main));
    if (managed) QTRY_VERIFY(rig.main.frameGeometry().top() < rig.main.geometry().top());
    rig.download->OnAnnouncement({1, 1280 + 8 + 8});
    MemoryWindow* memory = rig.download->Memory();
    ASSERT_NE(memory, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(memory));
    if (managed) QTRY_VERIFY(memory->frameGeometry().top() < memory->geometry().top());
    const QRect main = rig.main.frameGeometry();
    // The window manager may settle the frame after the first exposure.
    QTRY_COMPARE(memory->frameGeometry().left(), main.left() + main.width());
    EXPECT_EQ(memory->frameGeometry().top(), main.top());
    if (managed)
        std::printf("main frame %d,%d %dx%d; Memory frame %d,%d %dx%d\n", main.x(), main.y(),
                    main.width(), main.height(), memory->frameGeometry().x(),
                    memory->frameGeometry().y(), memory->frameGeometry().width(),
                    memory->frameGeometry().height());
}

TEST(LoggerDownload, EmptyLoggerTellsNoDataAndSendsNothing) {
    Rig rig;
    rig.download->OnAnnouncement({0, 1280});
    // The message is shown from the event loop; whatever else is queued then
    // runs too before the checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.messages.shown.empty(); }, 2000));
    QCoreApplication::processEvents();
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, "No Data in Memory!");
    EXPECT_EQ(rig.messages.shown[0].icon, MessageBox::Icon::Information);
    EXPECT_TRUE(rig.port.Sent().isEmpty());
    EXPECT_EQ(rig.download->Memory(), nullptr);
    EXPECT_EQ(rig.pauses, 0);
}

TEST(LoggerDownload, SetsFillGridSetAndAClickListsOneIntoANewDataList) {
    Rig rig;
    // N = 2: 40 and 3 records.
    rig.download->OnAnnouncement({2, 1280 + 8 + 320 + 8 + 24});
    QPointer<MemoryWindow> memory = rig.download->Memory();
    ASSERT_TRUE(memory);
    EXPECT_TRUE(memory->isVisible());
    EXPECT_EQ(memory->Gauge()->Value(), 0);  // 376 of 129536 bytes
    EXPECT_EQ(rig.pauses, 1);
    QByteArray set1 = Records(39);
    set1 += Record(6500, 1000, 0x4000);  // CO2 and temperature over range
    rig.FeedSet(Header(40, "\x23\x59\x50", 5), set1);
    ASSERT_EQ(memory->Sets().rowCount(), 1);
    EXPECT_EQ(GridRow(*memory, 0), (std::vector<QString>{"1", "23:59:50", "40", "5"}));

    // Set 1 can be listed while set 2 is still on its way; the listing's end
    // leaves the live cycle paused until the transfer is done.
    ClickRow(*memory, 0);
    QPointer<ListWindow> first = rig.download->DataList();
    ASSERT_TRUE(first);
    QSignalSpy listed(rig.download.get(), &LoggerDownload::setListed);
    ASSERT_TRUE(listed.count() == 1 || listed.wait(3000));
    EXPECT_EQ(rig.timerStarts, 0);
    EXPECT_EQ(rig.resumes, 0);
    EXPECT_EQ(first->Model().DataRowCount(), 40u);
    EXPECT_EQ(first->windowTitle(), "Data List");
    const auto line = [](const ListWindow& w, std::size_t r) {
        return std::string(w.Model().Line(r));
    };
    EXPECT_EQ(line(*first, 0).substr(0, 21), "1\t23:59:50\t500\t 25.0\t");
    EXPECT_EQ(line(*first, 2).substr(0, 10), "3\t00:00:00");
    EXPECT_EQ(line(*first, 39), "40\t00:03:05\tOL\tOL\tOL\tOL\t 100.0\tOL\tOL\tOL");

    rig.FeedSet(Header(3, "\x08\x00\x00", 60), Records(3, 900));
    ASSERT_EQ(memory->Sets().rowCount(), 2);
    EXPECT_EQ(GridRow(*memory, 1), (std::vector<QString>{"2", "08:00:00", "3", "60"}));
    EXPECT_FALSE(rig.download->Driver().IsRunning());
    EXPECT_EQ(rig.Sent(), 6);  // 1 + 1 + 1, 1 + 1, and the final one
    EXPECT_EQ(rig.resumes, 1);
    EXPECT_EQ(rig.timerStarts, 1);  // the listing's timers, now that the port is free
    EXPECT_EQ(memory->Bar()->value(), 100);

    // The same set clicked again: the first DataList goes, a new one lists it.
    ClickRow(*memory, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.timerStarts == 2; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 1000));
    ASSERT_NE(rig.download->DataList(), nullptr);
    EXPECT_EQ(rig.download->DataList()->Model().DataRowCount(), 40u);
    EXPECT_EQ(rig.dataListsMade, 2);
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(LoggerDownload, SecondAnnouncementReplacesMemoryWithAnEmptyOne) {
    Rig rig;
    rig.download->OnAnnouncement({1, 1280 + 8 + 8});
    QPointer<MemoryWindow> first = rig.download->Memory();
    rig.FeedSet(Header(1), Records(1));
    ASSERT_EQ(first->Sets().rowCount(), 1);
    ASSERT_EQ(first->Bar()->value(), 100);
    // 99 sets or more: the gauge is full whatever M says.
    rig.download->OnAnnouncement({99, 1280 + 99 * 8});
    EXPECT_TRUE(first.isNull());
    MemoryWindow* second = rig.download->Memory();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Sets().rowCount(), 0);
    EXPECT_EQ(second->Bar()->value(), 0);
    EXPECT_EQ(second->Gauge()->Value(), 100);
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "Memory" && w->isVisible()) ++shown;
    EXPECT_EQ(shown, 1);
}

TEST(LoggerDownload, SilenceKeepsCompleteSetsMarksTheCutOneAndSaysSoOnce) {
    Rig rig;
    rig.download->OnAnnouncement({3, 1280 + (8 + 16) + (8 + 320) + (8 + 8)});
    rig.FeedSet(Header(2), Records(2));
    // Set 2: header and the first block of 256 bytes (32 records), then silence.
    rig.port.Inject(Header(40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Sent() == 4; }, 2000));
    rig.port.Inject(Records(32).left(200));
    QSignalSpy finished(rig.download.get(), &LoggerDownload::transferFinished);
    ASSERT_TRUE(finished.wait(8000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.messages.shown.empty(); }, 2000));
    QCoreApplication::processEvents();  // a second message queued would show now
    EXPECT_EQ(rig.resumes, 1);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text,
              "The meter stopped sending during the logger transfer. 1 of 3 sets arrived "
              "complete, with 2 records. Set 2 is incomplete: 25 of 40 records arrived; they can "
              "be listed.");
    MemoryWindow* memory = rig.download->Memory();
    ASSERT_EQ(memory->Sets().rowCount(), 2);
    const QModelIndex cut = memory->Sets().index(1, 0);
    EXPECT_EQ(cut.data(Qt::ToolTipRole).toString(), "Incomplete: 25 of 40 records arrived");
    EXPECT_TRUE(cut.data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(memory->Sets().index(0, 0).data(Qt::ForegroundRole).isValid());

    ClickRow(*memory, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.timerStarts == 1; }, 3000));
    ListWindow* list = rig.download->DataList();
    EXPECT_EQ(list->Model().DataRowCount(), 25u);
    EXPECT_EQ(list->windowTitle(), "Data List (25 of 40 records, 15 missing)");
}

// The protocol has no abort; the window does. Cancel ends the transfer like
// a silence, and so does a header that the announcement does not cover.
TEST(LoggerDownload, CancelOrAHeaderBeyondTheAnnouncementEndsTheTransfer) {
    struct Case {
        const char* name;
        bool cancel;  // else set 2's header announces more records than are left
        const char* message;
    };
    const Case cases[] = {
        {"cancelled", true,
         "The logger transfer was cancelled. 1 of 3 sets arrived complete, with 2 records. "
         "Set 2 is incomplete: 32 of 40 records arrived; they can be listed."},
        {"beyond the announcement", false,
         "The meter sent data that does not fit its logger announcement, so the logger "
         "transfer was stopped. 1 of 3 sets arrived complete, with 2 records. Set 2 did not "
         "arrive."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.download->OnAnnouncement({3, 1280 + (8 + 16) + (8 + 320) + (8 + 8)});
        QPointer<MemoryWindow> memory = rig.download->Memory();
        ASSERT_TRUE(memory);
        auto* cancel = memory->findChild<QPushButton*>("CmdCancel");
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->isEnabled());
        rig.FeedSet(Header(2), Records(2));
        QSignalSpy finished(rig.download.get(), &LoggerDownload::transferFinished);
        if (c.cancel) {
            rig.FeedPiece(Header(40));
            rig.FeedPiece(Records(32));
            const int sent = rig.Sent();
            QTest::mouseClick(cancel, Qt::LeftButton);
            ASSERT_TRUE(finished.count() == 1 || finished.wait(2000));
            EXPECT_EQ(rig.Sent(), sent) << "nothing more is asked of the meter";
        } else {
            rig.port.Inject(Header(42));  // 336 bytes, 328 are left
            ASSERT_TRUE(finished.wait(2000));
        }
        EXPECT_FALSE(rig.download->Driver().IsRunning());
        EXPECT_FALSE(cancel->isEnabled());
        EXPECT_EQ(rig.resumes, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.messages.shown.size() == 1; }, 1000));
        EXPECT_EQ(rig.messages.shown[0].text, c.message);
        EXPECT_EQ(memory->Sets().rowCount(), c.cancel ? 2 : 1);
    }
}

TEST(LoggerDownload, DamagedStartTimeListsWithoutTimes) {
    Rig rig;
    rig.download->OnAnnouncement({1, 1280 + 8 + 16});
    rig.FeedSet(Header(2, "\x1A\x30\x05"), Records(2));
    ASSERT_EQ(rig.download->Memory()->Sets().rowCount(), 1);
    EXPECT_EQ(GridRow(*rig.download->Memory(), 0)[1], "1A:30:05");
    rig.download->ListSet(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.timerStarts == 1; }, 3000));
    EXPECT_EQ(std::string(rig.download->DataList()->Model().Line(1)).substr(0, 7), "2\t\t501\t");
}

TEST(SetLister, BigSetCaptionCountsAtAHumanRate) {
    // 16,190 records: the caption shows the count a few times, not per row,
    // and the list keeps its own caption at the end.
    logger::SetStores stores;
    const int records = 16190;
    const QByteArray bytes = Header(records) + Records(records, 400);
    stores.SetData[1].assign(bytes.begin(), bytes.end());
    stores.SetRecords[1] = records;
    stores.SetStartTime[1] = "08:00:00";
    stores.SetInterval[1] = 2;
    stores.SetComplete[1] = true;
    ListWindow window(ListKind::DataList, nullptr);
    window.show();
    QStringList captions;
    QObject::connect(&window, &QWidget::windowTitleChanged,
                     [&captions](const QString& t) { captions << t; });
    int done = 0;
    SetLister lister(logger::SetListing(stores, 1), window, [&done] { ++done; });
    QSignalSpy finished(&lister, &SetLister::finished);
    lister.Start();
    // Listing takes about a second, several under a sanitizer on a busy machine.
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(window.Model().DataRowCount(), static_cast<std::size_t>(records));
    ASSERT_GE(captions.size(), 2);
    EXPECT_LT(captions.size(), 200);
    EXPECT_EQ(captions.at(captions.size() - 2), "16190 Records Completed");
    EXPECT_EQ(captions.last(), "Data List");
    EXPECT_EQ(window.Model().Line(16189).substr(0, 15), "16190\t16:59:38\t");
}

}  // namespace
}  // namespace airv::ui
