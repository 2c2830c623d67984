// SPDX-License-Identifier: MIT
#include "TestSupport.h"
#include "documents/ExtractAndOpen.h"
#include "platform/TApplication.h"
#include "platform/TButton.h"
#include "platform/TImage.h"
#include "platform/TPageControl.h"
#include "platform/TTabSheet.h"
#include "platform/qt/NativeAccess.h"
#include "tests/shared/KeyboardRules.h"
#include "ui/LayoutScale.h"
#include "ui/TForm1.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Google Test cases that build the real TForm1 and check it from outside: control geometry and
// fonts, the painted picture, keyboard focus, button presses, the error box, reactivation and
// accessible names. Expected rectangles are given in design pixels and passed through the layout's
// own scale at the text height in use, so the layout tests hold whichever face the font resolves
// to. The interactive tests share a fixture that first sets up a temporary home and an opener
// capture, then shows the window and waits until it is active. A press is judged by the requests
// that capture records and by the files in the extraction folder.
int textHeight(const QFont &font)
{
    return QFontMetrics(font).boundingRect(QStringLiteral("0")).height();
}

// The layout's rule, whose own rows prove it, at the text height t.
int scaled(int value, int t)
{
    return TLayoutScale(t)(value);
}
QRect scaled(const QRect &r, int t)
{
    // The position goes through the scale as well as the size. QRect's four-number constructor
    // takes x, y, width and height, so the fields carry straight over, whereas building from two
    // corner points would be one pixel off.
    const TBounds b = TLayoutScale(t)(TBounds { r.x(), r.y(), r.width(), r.height() });
    return { b.Left, b.Top, b.Width, b.Height };
}

QWidget *control(TForm1 &form, const char *name)
{
    const QString objectName = QString::fromLatin1(name);
    if (WidgetOf(&form)->objectName() == objectName)
        return WidgetOf(&form);
    return WidgetOf(&form)->findChild<QWidget *>(objectName);
}

class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>();
        WidgetOf(form.get())->show();
        WidgetOf(form.get())->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(form.get())));
    }

    // Members are destroyed in reverse order, so the form goes first, then the opener capture,
    // then the home. Keep the home at the top so that it outlasts the window using it.
    TemporaryHome home;
    OpenerCapture opener;
    std::unique_ptr<TForm1> form;
};

} // namespace

TEST(MainWindowLayout, ControlsStandWhereDesigned)
{
    const TemporaryHome home;
    TForm1 form;
    const int t = textHeight(WidgetOf(&form)->font());

    const struct
    {
        const char *name;
        QRect rect; // in the parent's client area
        int fontPixels;
        bool bold;
    } cases[] = {
        { "PageControl1", { 8, 8, 457, 273 }, 11, true },
        { "Image1", { 288, 16, 153, 217 }, 11, false },
        { "Button1", { 8, 16, 257, 25 }, 11, false },
        { "Button2", { 8, 64, 257, 25 }, 11, false },
        { "Button3", { 8, 104, 257, 25 }, 11, false },
        { "Button4", { 8, 152, 257, 25 }, 11, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *w = control(form, c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), scaled(c.rect, t));
        EXPECT_EQ(w->font().family(), u"MS Sans Serif");
        // The window font's size: the layout, not the fonts, grows by the text height.
        EXPECT_EQ(w->font().pixelSize(), c.fontPixels);
        EXPECT_EQ(w->font().bold(), c.bold);
    }
    for (TButton *button : { form.Buttons[0], form.Buttons[1], form.Buttons[2], form.Buttons[3] }) {
        EXPECT_EQ(WidgetOf(button)->parentWidget(), WidgetOf(form.TabSheet1));
        EXPECT_FALSE(WidgetOf(button)->text().contains(u'&')) << "no accelerator";
    }
    EXPECT_EQ(WidgetOf(form.Image1)->parentWidget(), WidgetOf(form.TabSheet1));
    EXPECT_EQ(WidgetOf(form.Image1)->focusPolicy(), Qt::NoFocus);
}

TEST(MainWindowLayout, WindowIsFixedSizeWithMinimiseAndCloseOnly)
{
    const TemporaryHome home;
    TForm1 form;
    const int t = textHeight(WidgetOf(&form)->font());
    EXPECT_EQ(WidgetOf(&form)->windowTitle(), u"Qorvane");
    EXPECT_EQ(WidgetOf(&form)->font().family(), u"MS Sans Serif");
    EXPECT_EQ(WidgetOf(&form)->font().pixelSize(), 11);
    EXPECT_EQ(WidgetOf(&form)->size(), QSize(scaled(477, t), scaled(289, t)));
    EXPECT_EQ(WidgetOf(&form)->minimumSize(), WidgetOf(&form)->maximumSize())
        << "the user cannot resize the window";
    EXPECT_EQ(WidgetOf(&form)->pos(), QPoint(227, 285));

    const Qt::WindowFlags flags = WidgetOf(&form)->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    EXPECT_EQ(WidgetOf(form.PageControl1)->count(), 1);
    EXPECT_EQ(WidgetOf(form.PageControl1)->widget(0), WidgetOf(form.TabSheet1));
    EXPECT_EQ(WidgetOf(form.PageControl1)->currentWidget(), WidgetOf(form.TabSheet1));
    EXPECT_EQ(WidgetOf(form.PageControl1)->tabText(0), u"- 1 -");
    EXPECT_EQ(WidgetOf(form.PageControl1)->tabPosition(), QTabWidget::North);

    const QStringList captions
        = { WidgetOf(form.Buttons[0])->text(), WidgetOf(form.Buttons[1])->text(),
              WidgetOf(form.Buttons[2])->text(), WidgetOf(form.Buttons[3])->text() };
    QStringList expected;
    for (const TDocumentEntry &entry : DocumentCatalogue)
        expected.append(qs(entry.ButtonCaption));
    EXPECT_EQ(captions, expected);
}

TEST(MainWindowLayout, BuildingTheWindowMakesTheExtractionFolder)
{
    const TemporaryHome home;
    // Shows that the folder is absent beforehand, so finding it afterwards can be credited to the
    // constructor.
    ASSERT_FALSE(QFileInfo::exists(extractionFolder()));
    const TForm1 form;
    EXPECT_TRUE(QFileInfo(extractionFolder()).isDir());
}

TEST(MainWindowLayout, BuildsWithTheFolderBlocked)
{
    const TemporaryHome home;
    // A plain file at the folder's own path keeps a directory from being made there.
    ASSERT_TRUE(writeFile(extractionFolder(), "in the way"));
    // The form is built and destroyed inside the macro, so an exception from the constructor is
    // what this catches.
    EXPECT_NO_THROW(TForm1 form);
}

// Where the window font resolves to a face of another text height, the layout follows it.
TEST(MainWindowLayout, ScalesWithTheTextHeight)
{
    const TemporaryHome home;
    const struct
    {
        int pixels;
    } cases[] = { { 8 }, { 15 }, { 20 } };
    for (const auto &c : cases) {
        const TFontSpec windowFont { u"DejaVu Sans", c.pixels, false };
        const int t = TForm::TextHeight(windowFont);
        SCOPED_TRACE(t);
        ASSERT_NE(t, 13) << "pick a font of another text height";

        const TForm1 form(windowFont);
        EXPECT_EQ(WidgetOf(&form)->size(), QSize(scaled(477, t), scaled(289, t)));
        // Not scaled; moved only as far as keeps the window whole on the screen.
        // Not scaled; moved only as far as keeps the window whole on the screen, or to its
        // top-left corner where it is larger.
        const QRect area = WidgetOf(&form)->screen()->availableGeometry();
        if (area.contains(QRect(QPoint(227, 285), WidgetOf(&form)->size()))) {
            EXPECT_EQ(WidgetOf(&form)->pos(), QPoint(227, 285)) << "the position is not scaled";
        } else if (WidgetOf(&form)->width() <= area.width()
            && WidgetOf(&form)->height() <= area.height()) {
            EXPECT_TRUE(area.contains(WidgetOf(&form)->frameGeometry()));
        } else {
            EXPECT_TRUE(area.contains(WidgetOf(&form)->pos()))
                << "the top-left corner stays on the screen";
        }
        EXPECT_EQ(WidgetOf(form.PageControl1)->geometry(), scaled(QRect(8, 8, 457, 273), t));
        EXPECT_EQ(WidgetOf(form.Image1)->geometry(), scaled(QRect(288, 16, 153, 217), t));
        EXPECT_EQ(WidgetOf(form.Buttons[1])->geometry(), scaled(QRect(8, 64, 257, 25), t));
        EXPECT_EQ(WidgetOf(form.Buttons[3])->geometry(), scaled(QRect(8, 152, 257, 25), t));
        EXPECT_EQ(WidgetOf(form.PageControl1)->font().pixelSize(), c.pixels);
        EXPECT_EQ(WidgetOf(form.TabSheet1)->font().pixelSize(), c.pixels);
        EXPECT_EQ(WidgetOf(form.Buttons[0])->font(), WidgetOf(form.TabSheet1)->font())
            << "buttons follow the page's font";
    }
}

// What a user sees with a window font of each text height: every caption whole inside its
// button, in the font the button draws it in, and "- 1 -" inside its tab.
TEST(MainWindowLayout, CaptionsFitTheirControlsAtEveryTextHeight)
{
    const TemporaryHome home;
    for (const int pixels : { 8, 11, 15, 20, 26 }) {
        const TFontSpec windowFont { u"DejaVu Sans", pixels, false };
        SCOPED_TRACE(pixels);
        TForm1 form(windowFont);
        WidgetOf(&form)->show();
        for (TButton *button :
            { form.Buttons[0], form.Buttons[1], form.Buttons[2], form.Buttons[3] }) {
            SCOPED_TRACE(WidgetOf(button)->objectName().toStdString());
            const QFontMetrics metrics(WidgetOf(button)->font());
            const QSize text(metrics.horizontalAdvance(WidgetOf(button)->text()), metrics.height());
            // The style's frame and margin around the label.
            const int margin = WidgetOf(button)->style()->pixelMetric(
                QStyle::PM_ButtonMargin, nullptr, WidgetOf(button));
            EXPECT_LE(text.width() + margin, WidgetOf(button)->width())
                << "the caption is " << text.width() << " pixels wide in a button "
                << WidgetOf(button)->width() << " wide";
            EXPECT_LE(text.height(), WidgetOf(button)->height());
        }
        const QTabBar *tabs = WidgetOf(form.PageControl1)->findChild<QTabBar *>();
        ASSERT_NE(tabs, nullptr);
        const QFontMetrics tabMetrics(tabs->font());
        EXPECT_LE(tabMetrics.horizontalAdvance(QStringLiteral("- 1 -")), tabs->tabRect(0).width());
        EXPECT_LE(tabMetrics.height(), tabs->tabRect(0).height());
        // The tab row leaves the page room for its lowest control.
        EXPECT_LE(
            WidgetOf(form.Buttons[3])->geometry().bottom(), WidgetOf(form.TabSheet1)->height());
        EXPECT_LE(WidgetOf(form.Image1)->geometry().bottom(), WidgetOf(form.TabSheet1)->height());
    }
}

TEST_F(MainWindowTest, CoverIsDrawnInProportionAtTheBoxTopLeft)
{
    EXPECT_FALSE(form->Image1->Picture().Empty());
    const QImage shot = WidgetOf(form.get())->grab().toImage();
    const QPoint box = WidgetOf(form->Image1)->mapTo(WidgetOf(form.get()), QPoint(0, 0));
    const QSize boxSize = WidgetOf(form->Image1)->size();
    const TBounds fit = ProportionalRect({ 261, 384 }, { boxSize.width(), boxSize.height() });
    const QRect picture = QRect(fit.Left, fit.Top, fit.Width, fit.Height).translated(box);
    if (textHeight(WidgetOf(form.get())->font()) == 13) {
        EXPECT_EQ(picture, QRect(box, QSize(147, 217)));
    }

    // The page's colour, left of the box and below the last button.
    const QColor page = shot.pixelColor(box.x() - 4, box.y() + boxSize.height() - 2);
    for (int y = box.y() - 1; y <= box.y() + boxSize.height(); ++y) {
        for (int x = picture.right() + 1; x <= box.x() + boxSize.width(); ++x)
            ASSERT_EQ(shot.pixelColor(x, y), page) << "beside the picture at " << x << "," << y;
    }
    for (int x = box.x() - 1; x <= box.x() + boxSize.width(); ++x) {
        ASSERT_EQ(shot.pixelColor(x, box.y() - 1), page) << "above the box at " << x;
        ASSERT_EQ(shot.pixelColor(x, box.y() + boxSize.height()), page) << "below the box at " << x;
    }

    // Inside, the decoded cover, its rows and columns dropped rather than blended.
    const QImage expected
        = BitmapOf(form->Image1->Picture())
              .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int mismatches = 0;
    int samples = 0;
    for (int y = 2; y < picture.height() - 2; y += 7) {
        for (int x = 2; x < picture.width() - 2; x += 7) {
            const QColor want = expected.pixelColor(x, y);
            const QColor got = shot.pixelColor(picture.x() + x, picture.y() + y);
            ++samples;
            if (std::abs(want.red() - got.red()) > 24 || std::abs(want.green() - got.green()) > 24
                || std::abs(want.blue() - got.blue()) > 24)
                ++mismatches;
        }
    }
    EXPECT_LT(mismatches * 20, samples) << mismatches << " of " << samples << " samples differ";
}

namespace {

// The key event a stroke of the shared table gives on this platform.
struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Translates the key first and then adds the held modifiers. A key without a case here stays
// Key_unknown, so a new entry in the shared table needs its own case.
Key keyOf(const KeyStroke &stroke)
{
    using enum AbstractKey;
    Key key { Qt::Key_unknown, Qt::NoModifier };
    switch (stroke.key) {
    case Tab:
        key.key = Qt::Key_Tab;
        break;
    case Return:
        key.key = Qt::Key_Return;
        break;
    case Space:
        key.key = Qt::Key_Space;
        break;
    case Escape:
        key.key = Qt::Key_Escape;
        break;
    case Up:
        key.key = Qt::Key_Up;
        break;
    case Down:
        key.key = Qt::Key_Down;
        break;
    case Left:
        key.key = Qt::Key_Left;
        break;
    case Right:
        key.key = Qt::Key_Right;
        break;
    // Qt gives the keypad arrows the same key codes as the cursor arrows; the KeypadModifier alone
    // tells them apart.
    case KeypadUp:
        key = { Qt::Key_Up, Qt::KeypadModifier };
        break;
    case KeypadDown:
        key = { Qt::Key_Down, Qt::KeypadModifier };
        break;
    case KeypadLeft:
        key = { Qt::Key_Left, Qt::KeypadModifier };
        break;
    case KeypadRight:
        key = { Qt::Key_Right, Qt::KeypadModifier };
        break;
    // Qt has two codes here: Key_Enter for the keypad and Key_Return for the main key.
    case KeypadEnter:
        key = { Qt::Key_Enter, Qt::KeypadModifier };
        break;
    case LetterP:
        key.key = Qt::Key_P;
        break;
    }
    // Modifiers are added with OR so that the keypad mark set above survives: KeypadLeft with
    // Shift gives KeypadModifier and ShiftModifier together.
    if (stroke.shift)
        key.modifiers |= Qt::ShiftModifier;
    if (stroke.control)
        key.modifiers |= Qt::ControlModifier;
    if (stroke.alt)
        key.modifiers |= Qt::AltModifier;
    return key;
}

// Joins the window fixture with one rule of the shared table. Google Test makes a new fixture
// object for each rule, so focus and recorded requests do not carry over from one to the next.
class Keyboard : public MainWindowTest, public testing::WithParamInterface<KeyboardRule>
{
};

} // namespace

TEST_P(Keyboard, MovesTheFocusAndClicksAsDesigned)
{
    const KeyboardRule &c = GetParam();
    for (const KeyStroke &stroke : c.keys) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        const Key key = keyOf(stroke);
        QTest::keyClick(focused, key.key, key.modifiers);
    }

    QWidget *expected = control(*form, c.focus);
    ASSERT_NE(expected, nullptr);
    EXPECT_TRUE(expected->hasFocus())
        << "the focus is on " << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_EQ(WidgetOf(form->PageControl1)->currentIndex(), 0);

    // The focused button, and only it, is drawn as the default button.
    for (TButton *button :
        { form->Buttons[0], form->Buttons[1], form->Buttons[2], form->Buttons[3] })
        EXPECT_EQ(WidgetOf(button)->isDefault(), WidgetOf(button) == expected)
            << WidgetOf(button)->objectName().toStdString();

    if (c.pressedRow == 0) {
        EXPECT_TRUE(opener.requests.isEmpty());
        EXPECT_EQ(QDir(extractionFolder()).entryList(QDir::Files).size(), 0);
    } else {
        ASSERT_EQ(opener.requests.size(), 1);
        EXPECT_EQ(
            opener.requests.at(0).toLocalFile(), targetPath(DocumentCatalogue.Row(c.pressedRow)));
    }
}

// The rule's own name becomes the test's suffix, so names in the table must be unique and fit for
// a Google Test name.
INSTANTIATE_TEST_SUITE_P(MainWindow, Keyboard, testing::ValuesIn(KeyboardRules()),
    [](const testing::TestParamInfo<KeyboardRule> &rule) { return std::string(rule.param.name); });

TEST_F(MainWindowTest, EachButtonOpensItsRow)
{
    const TButton *buttons[]
        = { form->Buttons[0], form->Buttons[1], form->Buttons[2], form->Buttons[3] };
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        opener.requests.clear();
        QTest::mouseClick(WidgetOf(buttons[row - 1]), Qt::LeftButton);
        ASSERT_EQ(opener.requests.size(), 1);
        EXPECT_EQ(opener.requests.at(0).toLocalFile(), targetPath(DocumentCatalogue.Row(row)));
        EXPECT_TRUE(QFileInfo(targetPath(DocumentCatalogue.Row(row))).isFile());
    }
    // Pressed again, the same row is written and opened again.
    opener.requests.clear();
    QTest::mouseClick(WidgetOf(form->Buttons[1]), Qt::LeftButton);
    EXPECT_EQ(opener.requests.size(), 1);
}

TEST_F(MainWindowTest, ClickingThePictureOrTheTabRunsNothing)
{
    QTest::mouseClick(WidgetOf(form->Image1), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseClick(WidgetOf(form->PageControl1)->tabBar(), Qt::LeftButton, Qt::NoModifier,
        WidgetOf(form->PageControl1)->tabBar()->tabRect(0).center());
    EXPECT_TRUE(opener.requests.isEmpty());
    EXPECT_EQ(WidgetOf(form->PageControl1)->currentIndex(), 0);
    EXPECT_EQ(QDir(extractionFolder()).entryList(QDir::Files).size(), 0);
}

// A failing press shows one box; afterwards the window takes input again, the focus where it
// was, and the next press shows a box of its own.
TEST_F(MainWindowTest, FailingPressShowsTheErrorBoxAndTheWindowGoesOn)
{
    int argc = 1;
    char name[] = "qorvane";
    char *argv[] = { name, nullptr };
    TApplication application(argc, argv);

    ASSERT_TRUE(QDir(extractionFolder()).removeRecursively());
    ASSERT_TRUE(writeFile(extractionFolder(), "in the way"));
    const QString message
        = QStringLiteral("Cannot create file ") + targetPath(DocumentCatalogue.Row(1)) + u'.';

    QStringList texts;
    QStringList titles;
    bool windowBlocked = false;
    // While the box is up, note what it shows and press its OK button.
    auto answerBox = [&] {
        QTimer::singleShot(50, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts.append(box->text());
            titles.append(box->windowTitle());
            windowBlocked = !WidgetOf(form.get())->isActiveWindow()
                || QApplication::activeModalWidget() == box;
            box->button(QMessageBox::Ok)->click();
        });
    };

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(WidgetOf(form->Buttons[0])->hasFocus());
    for (int press = 1; press <= 2; ++press) {
        answerBox();
        QTest::keyClick(WidgetOf(form->Buttons[0]), Qt::Key_Space);
        ASSERT_EQ(texts.size(), press) << "no error box";
        EXPECT_EQ(texts.last(), message);
        EXPECT_EQ(titles.last(), qs(application.Title()));
        EXPECT_TRUE(windowBlocked);
        EXPECT_TRUE(QTest::qWaitForWindowActive(WidgetOf(form.get())));
        EXPECT_TRUE(WidgetOf(form->Buttons[0])->hasFocus()) << "the focus did not come back";
    }
    EXPECT_TRUE(opener.requests.isEmpty());

    // With the way clear again, the same button works.
    ASSERT_TRUE(QFile::remove(extractionFolder()));
    QTest::keyClick(WidgetOf(form->Buttons[0]), Qt::Key_Return);
    EXPECT_EQ(opener.requests.size(), 1);
}

// Coming back from another window, for instance the office program a press started.
TEST_F(MainWindowTest, FocusReturnsWhereItWasOnReactivation)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(WidgetOf(form->Buttons[1])->hasFocus());

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(WidgetOf(form.get())->isActiveWindow());

    WidgetOf(form.get())->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(form.get())));
    EXPECT_TRUE(WidgetOf(form->Buttons[1])->hasFocus());
    EXPECT_TRUE(WidgetOf(form->Buttons[1])->isDefault());
}

// What a screen reader announces, read through Qt's accessibility interface.
TEST(MainWindowAccessibility, EveryControlIsNamed)
{
    const TemporaryHome home;
    TForm1 form;
    WidgetOf(&form)->show();
    auto name = [](QWidget *w, QAccessible::Text text = QAccessible::Name) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        return a ? a->text(text) : QString();
    };
    const TButton *buttons[]
        = { form.Buttons[0], form.Buttons[1], form.Buttons[2], form.Buttons[3] };
    for (int row = 1; row <= 4; ++row) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(WidgetOf(buttons[row - 1]));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Button);
        EXPECT_EQ(a->text(QAccessible::Name), qs(DocumentCatalogue.Row(row).ButtonCaption));
    }
    QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(WidgetOf(form.Image1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_FALSE(picture->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(picture->text(QAccessible::Description).contains(u"Планы счетов"));
    EXPECT_FALSE(name(WidgetOf(form.TabSheet1)).isEmpty());
    EXPECT_EQ(name(WidgetOf(&form)), u"Qorvane");
}

TEST(Controls, GoWithTheirParentAndLeaveItWhenDeletedFirst)
{
    QPointer<QWidget> first;
    QPointer<QWidget> second;
    QPointer<QWidget> page;
    {
        TForm form(u"Owner");
        auto *pageControl = new TPageControl(&form);
        auto *sheet = new TTabSheet(pageControl, u"Page");
        auto *deletedFirst = new TButton(sheet, u"First");
        auto *kept = new TButton(sheet, u"Second");
        first = WidgetOf(deletedFirst);
        second = WidgetOf(kept);
        page = WidgetOf(sheet);
        delete deletedFirst;
        EXPECT_TRUE(first.isNull()) << "the control's widget outlived it";
        ASSERT_FALSE(second.isNull());
        EXPECT_EQ(WidgetOf(pageControl)->count(), 1);
    }
    EXPECT_TRUE(second.isNull()) << "a control outlived its form";
    EXPECT_TRUE(page.isNull()) << "a page outlived its page control";
}

TEST(Controls, FormHasNoHandleUntilItsWindowIsMade)
{
    TForm1 form;
    EXPECT_EQ(form.Handle(), TWindowHandle {});
    form.MakeWindow();
    EXPECT_NE(form.Handle(), TWindowHandle {});
    EXPECT_EQ(form.Handle(), static_cast<TWindowHandle>(WidgetOf(&form)->winId()));
}
