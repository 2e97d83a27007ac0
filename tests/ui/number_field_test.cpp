// The shared number entry field: key filter, separator rewrite, caret.
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "panel_test_support.h"
#include "ui/widgets/number_field.h"

namespace airv::ui {
namespace {

TEST(NumberField, TypedTextIsFilteredAndRewritten) {
    testing::EnsureApp();
    struct Case {
        unsigned numberFormat;
        const char* typed;
        const char* shown;
        double value;
    };
    // Each case types into a fresh field. Format 1 turns a point into a comma and format 0 turns a
    // comma into a point. Letters, spaces and plus signs are dropped, and a minus is kept even
    // inside the number. Value reads only the leading number, so "12-3" gives 12 and "1,2,3" gives
    // 1.2.
    const Case cases[] = {
        {1, "12.5", "12,5", 12.5},  {0, "12,5", "12.5", 12.5}, {0, "-3,25", "-3.25", -3.25},
        {1, "a b+", "", 0},         {0, "7", "7", 7},          {0, "12-3", "12-3", 12},
        {0, "1,2,3", "1.2.3", 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        NumberField field(c.numberFormat);
        QTest::keyClicks(&field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field.text(), QString::fromLatin1(c.shown));
        // After every keystroke the caret sits at the end of the text.
        EXPECT_EQ(field.cursorPosition(), field.text().size());
        EXPECT_DOUBLE_EQ(field.Value(), c.value);
    }
}

TEST(NumberField, KeysWithoutTextPassAndTheCaretReturnsToTheEnd) {
    testing::EnsureApp();
    NumberField field(0);
    QTest::keyClicks(&field, QStringLiteral("123"));
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral("12"));
    QTest::keyClick(&field, Qt::Key_Left);
    EXPECT_EQ(field.cursorPosition(), 1);  // arrows are not filtered
    QTest::keyClick(&field, Qt::Key_Home);
    // Home then Delete removes the leading 1 of "12".
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_EQ(field.text(), QStringLiteral("2"));
    EXPECT_EQ(field.cursorPosition(), 1);  // the change put the caret at the end
    QTest::keyClick(&field, Qt::Key_Home);
    // Typing at the start inserts there, and the rewrite then moves the caret back to the end,
    // after "52".
    QTest::keyClicks(&field, QStringLiteral("5"));
    EXPECT_EQ(field.text(), QStringLiteral("52"));
    EXPECT_EQ(field.cursorPosition(), 2);
}

TEST(NumberField, DeleteAsTheDesktopDeliversItStillDeletes) {
    testing::EnsureApp();
    NumberField field(0);
    field.setText(QStringLiteral("25"));
    field.setCursorPosition(0);
    // On X11 the Delete key carries the text DEL (0x7f), unlike QTest's.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    // The DEL text must not be filtered out as a typed character, so the key still removes the 2
    // in front of the caret.
    QApplication::sendEvent(&field, &press);
    EXPECT_EQ(field.text(), QStringLiteral("5"));
}

TEST(NumberField, ProgramTextAndFormatChangeAreRewrittenToo) {
    testing::EnsureApp();
    NumberField field(1);
    field.setText(QStringLiteral("23.4"));
    EXPECT_EQ(field.text(), QStringLiteral("23,4"));
    // Text set by the program is rewritten to the field's separator, and the caret is left at its
    // end.
    EXPECT_EQ(field.cursorPosition(), 4);
    // Changing the format rewrites the text already shown.
    field.SetNumberFormat(0);
    EXPECT_EQ(field.text(), QStringLiteral("23.4"));
    field.setText(QStringLiteral("6000"));
    EXPECT_EQ(field.text(), QStringLiteral("6000"));
}

}  // namespace
}  // namespace airv::ui
