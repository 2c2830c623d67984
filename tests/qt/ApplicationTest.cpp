// SPDX-License-Identifier: MIT
#include "TestSupport.h"
#include "core/Exception.h"
#include "core/Utf.h"
#include "platform/TApplication.h"
#include "platform/qt/NativeAccess.h"
#include "platform/qt/ResourceIcon.h"
#include "tests/shared/ApplicationFixture.h"

#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The expected texts are narrow literals, one of them with a U+FFFD character, so they are decoded
// as UTF-8 before they are compared with what a box shows.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Draws an icon at one size and in one pixel format, because two QImages compare equal only when
// size and pixels match and their formats are comparable.
QImage imageOf(const QIcon &icon)
{
    return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

using ApplicationTest = ApplicationFixture<>;

// What the tests saw of one error box while it was open.
struct BoxSeen
{
    QString title;
    QString text;
    // The defaults of icon, modality and format differ from what the tests expect, so a value that
    // was never recorded cannot pass for a correct one.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::TextFormat format = Qt::AutoText;
    // True when a click sent to the probe while the box was open did not raise probeClicks.
    bool probeClickBlocked = false;
    // Counts the visible message boxes, this one included: 1 means no other box was stacked with
    // it.
    int boxesOpen = 0;
};

// A visible window with a focused button, and a probe button that takes no focus, for clicks
// sent through the window system.
class ErrorBoxTest : public ApplicationTest
{
protected:
    // Builds the window and returns once it is active with the focus on the chosen button. A
    // failed assertion here keeps the test body from running.
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        auto *edit = new QLineEdit(&window);
        probe = new QPushButton(QStringLiteral("Probe"), &window);
        // A click on the probe must not move the focus, or it would disturb the tests that check
        // where the focus returns.
        probe->setFocusPolicy(Qt::NoFocus);
        focused = new QPushButton(QStringLiteral("Focused"), &window);
        layout->addWidget(edit);
        layout->addWidget(probe);
        layout->addWidget(focused);
        QObject::connect(probe, &QPushButton::clicked, [this] { ++probeClicks; });

        window.show();
        window.activateWindow();
        // QApplication::focusWidget() reports a widget only in the active window, so activation
        // has to come before the wait for the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The line edit comes first in the layout, so finding the focus on this button later shows
        // that it was given back and did not just land on the first widget.
        focused->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == focused; }));
    }

    // A click on the probe as the window system delivers it, so that modality applies.
    void clickProbe()
    {
        // The click is sent to the top-level QWindow, so the point has to be in the window's
        // coordinates, not the button's.
        const QPoint centre = probe->mapTo(&window, probe->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    }

    // Runs raise inside an event loop and presses OK in every box that opens meanwhile.
    std::vector<BoxSeen> answerBoxes(const std::function<void()> &raise)
    {
        std::vector<BoxSeen> seen;
        // A QPointer turns null when its box is destroyed, so a second box created at the same
        // address is not mistaken for one already answered.
        QList<QPointer<QMessageBox>> answered;
        QTimer watcher;
        // While a box is open, raise is blocked inside the box's own event loop. The timer still
        // fires there, which is how the box gets inspected and closed.
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Waits for a later tick until the box is really on screen, so that the probe click
            // below is tried against a box that is shown.
            if (box == nullptr || answered.contains(box) || box->windowHandle() == nullptr
                || !box->windowHandle()->isExposed())
                return;
            // Noted before the click below, which can process events and let this timer fire again
            // for the same box.
            answered.append(box);
            BoxSeen &s = seen.emplace_back();
            s.title = box->windowTitle();
            s.text = box->text();
            s.icon = box->icon();
            for (QAbstractButton *button : box->buttons())
                s.buttons.append(box->standardButton(button));
            s.modality = box->windowModality();
            s.format = box->textFormat();
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget *w : windows)
                s.boxesOpen += qobject_cast<QMessageBox *>(w) != nullptr && w->isVisible();
            const int before = probeClicks;
            clickProbe();
            s.probeClickBlocked = probeClicks == before;
            // Either branch ends the box's loop, so that raise can go on to its next error or
            // return.
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        });
        watcher.start(10);

        QEventLoop loop;
        bool returned = false;
        // Queued so that raise starts only once the loop below is running. The watcher needs no
        // running loop of its own: any nested one serves it.
        QTimer::singleShot(0, &loop, [&] {
            raise();
            returned = true;
            loop.quit();
        });
        // A box nobody could answer must not hang the run.
        QTimer::singleShot(20000, &loop, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->reject();
            loop.quit();
        });
        loop.exec();
        EXPECT_TRUE(returned) << "the error handling did not return";
        return seen;
    }

    QWidget window;
    QPushButton *probe = nullptr;
    QPushButton *focused = nullptr;
    int probeClicks = 0;
};

struct ErrorCase
{
    const char *name;
    // Throws the error under test; the test catches it and passes it on as an exception_ptr.
    std::function<void()> raise;
    const char *expectedText;
};

// GoogleTest prints a failing test's parameter with this operator; without it the output would be
// the raw bytes of the struct.
std::ostream &operator<<(std::ostream &out, const ErrorCase &c)
{
    return out << c.name;
}

// Joins the window and answerBoxes() of ErrorBoxTest with one ErrorCase per run.
class ErrorKinds : public ErrorBoxTest, public testing::WithParamInterface<ErrorCase>
{
};

} // namespace

TEST_F(ApplicationTest, TitleIsTheRunningExecutablesName)
{
    // Tied to the name of the test executable: renaming that target means changing this text too.
    EXPECT_EQ(application.Title(), u"qorvane_tests");
    EXPECT_EQ(QCoreApplication::applicationName(), qs(application.Title()));
}

TEST_F(ApplicationTest, IconIsTheEmbeddedIconAndEveryWindowCarriesIt)
{
    QFile file(QStringLiteral(QORVANE_SOURCE_DIR "/resources/icon/mainicon.ico"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QImageReader reader(&file);
    QList<QSize> sizes;
    // The reader starts on the first image, so that one is read before any jump. The sizes are
    // kept in file order, and the comparison below depends on that order.
    do {
        sizes.append(reader.read().size());
    } while (reader.jumpToNextImage());

    EXPECT_EQ(IconOf(application).availableSizes(), sizes);
    // The first reader has moved through the file, so it is rewound to let the new reader start at
    // the first image again.
    file.seek(0);
    EXPECT_EQ(imageOf(IconOf(application)),
        QImageReader(&file).read().convertToFormat(QImage::Format_ARGB32));

    // A widget with no icon of its own reports the application's, so a plain QWidget shows what
    // every window would get.
    QWidget window;
    EXPECT_EQ(imageOf(window.windowIcon()), imageOf(IconOf(application)));
}

TEST_F(ApplicationTest, IconFallsBackToTheGenericIconWhenTheResourceIsMissingOrUnreadable)
{
    const QImage generic = imageOf(QApplication::style()->standardIcon(QStyle::SP_DesktopIcon));
    // Two null images compare equal, so without this check the comparisons below could pass with
    // no icon at all.
    ASSERT_FALSE(generic.isNull());
    EXPECT_EQ(imageOf(IconFromResource(u"NOSUCHICON", u"RT_GROUP_ICON")), generic);
    // Present but empty: no image to read.
    EXPECT_EQ(imageOf(IconFromResource(u"EMPTY", u"FILE")), generic);
}

// Uses no fixture, because the global pointer must be null before the object is made and again
// after it is gone.
TEST(ApplicationLifetime, GlobalPointsAtTheLiveObjectAndTheQApplicationIsLeftAsFound)
{
    const QString name = QCoreApplication::applicationName();
    // The cache key identifies the icon's contents, so an equal key at the end shows that the very
    // same icon is back in place.
    const qint64 icon = QApplication::windowIcon().cacheKey();
    ASSERT_EQ(Application, nullptr);
    {
        int argc = 1;
        char program[] = "qorvane_tests";
        char *argv[] = { program, nullptr };
        TApplication application(argc, argv);
        EXPECT_EQ(Application, &application);
        EXPECT_EQ(QCoreApplication::instance(), qApp) << "a second QApplication was made";
    }
    EXPECT_EQ(Application, nullptr);
    EXPECT_EQ(QCoreApplication::applicationName(), name);
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), icon);
}

TEST_F(ApplicationTest, FirstCreatedFormBecomesTheMainForm)
{
    EXPECT_EQ(application.MainForm(), nullptr);
    PlainForm *first = nullptr;
    PlainForm *second = nullptr;
    application.CreateForm(first);
    application.CreateForm(second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(application.MainForm(), first);
}

TEST_F(ApplicationTest, FailingFormLeavesTheReferenceEmptyAndTheErrorGoesOn)
{
    // The flag is static and outlives a single test, so it is set explicitly before each creation
    // here.
    FailingForm::failNext = false;
    FailingForm *form = nullptr;
    application.CreateForm(form);
    ASSERT_NE(form, nullptr);
    // Kept apart, because the failed creation below empties form, which until then still points at
    // this first form.
    TForm *main = form;

    FailingForm::failNext = true;
    try {
        application.CreateForm(form);
        ADD_FAILURE() << "the error was swallowed";
    } catch (const EResNotFound &error) {
        EXPECT_EQ(qs(error.Message()), QStringLiteral("Resource COVER not found"));
    }
    // The reference is cleared, not left at the form it held before, while that earlier form stays
    // the main form.
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(application.MainForm(), main);
}

TEST_F(ApplicationTest, FailingFirstFormLeavesNoMainForm)
{
    FailingForm *failing = nullptr;
    EXPECT_THROW(application.CreateForm(failing), EResNotFound);
    EXPECT_EQ(application.MainForm(), nullptr);
    // Run without a main form has nothing to wait for.
    application.Run();
}

TEST(ApplicationForms, AreDestroyedWithTheApplicationObjectEvenIfSomeWentFirst)
{
    int argc = 1;
    char program[] = "qorvane_tests";
    char *argv[] = { program, nullptr };
    // These turn null when the widget is destroyed, so the test can look at a form's end without
    // touching freed memory.
    QPointer<QWidget> kept;
    QPointer<QWidget> selfDeleting;
    {
        TApplication application(argc, argv);
        PlainForm *form = nullptr;
        application.CreateForm(form);
        kept = WidgetOf(form);
        // Overwrites only the reference: the first form lives on and is followed through kept.
        application.CreateForm(form);
        selfDeleting = WidgetOf(form);
        WidgetOf(form)->setAttribute(Qt::WA_DeleteOnClose);
        WidgetOf(form)->show();
        WidgetOf(form)->close();
        QTest::qWait(0);
        // The form deletes itself through a deferred delete, which ordinary event processing
        // outside an event loop can leave queued, so it is delivered by name. The application
        // object is then destroyed with one of its two forms already gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(selfDeleting.isNull());
        EXPECT_FALSE(kept.isNull());
    }
    EXPECT_TRUE(kept.isNull()) << "the form outlived the application object";
}

TEST_F(ApplicationTest, RunShowsTheMainFormNormallyAndReturnsWhenItIsClosed)
{
    PlainForm *form = nullptr;
    application.CreateForm(form);
    // Set beforehand so that the test can tell whether Run brings the window to its normal state
    // rather than merely showing it.
    WidgetOf(form)->setWindowState(Qt::WindowMinimized);
    bool shownNormally = false;
    // Fires once Run's loop is turning, so it sees the form as Run has shown it; closing the form
    // is then what must end Run.
    QTimer::singleShot(0, WidgetOf(form), [&] {
        shownNormally
            = WidgetOf(form)->isVisible() && WidgetOf(form)->windowState() == Qt::WindowNoState;
        WidgetOf(form)->close();
    });
    // With the form's widget as context the timer dies with it, so it cannot fire in a later test
    // on variables that no longer exist.
    QTimer::singleShot(20000, WidgetOf(form), [&] {
        ADD_FAILURE() << "closing the main form did not end the loop";
        application.Terminate();
    });
    application.Run();
    EXPECT_TRUE(shownNormally);
    // A closed form is hidden, not destroyed, so it can still be asked.
    EXPECT_FALSE(WidgetOf(form)->isVisible());
}

TEST_F(ApplicationTest, TerminateEndsRunWithTheMainFormStillOpen)
{
    PlainForm *form = nullptr;
    application.CreateForm(form);
    // Called from inside Run's loop, with nothing closing the form.
    QTimer::singleShot(0, WidgetOf(form), [&] { application.Terminate(); });
    application.Run();
    EXPECT_TRUE(WidgetOf(form)->isVisible());
}

TEST_F(ApplicationTest, TerminateBeforeRunMakesRunReturnAtOnce)
{
    PlainForm *form = nullptr;
    application.CreateForm(form);
    // The request is remembered: the Run that follows returns without even showing the form.
    application.Terminate();
    application.Run();
    EXPECT_FALSE(WidgetOf(form)->isVisible());

    // Later loops, such as an error box's, still run.
    bool ran = false;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        ran = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(ran) << "event loops after Terminate return at once";
}

TEST_F(ErrorBoxTest, ShowsOneCriticalModalBoxAndGivesTheFocusBack)
{
    // The error is handed over as an exception_ptr that was never thrown, and HandleException
    // returns only after the box has been answered.
    const std::vector<BoxSeen> seen = answerBoxes([this] {
        application.HandleException(std::make_exception_ptr(EWriteError()));
        // The loop goes on after the box.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    });

    ASSERT_EQ(seen.size(), 1u);
    const BoxSeen &box = seen.front();
    EXPECT_EQ(box.title, qs(application.Title()));
    // The full stop is added by the box: the message itself is "Stream write error".
    EXPECT_EQ(box.text, QStringLiteral("Stream write error."));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QList<QMessageBox::StandardButton> { QMessageBox::Ok });
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_TRUE(box.probeClickBlocked) << "the window took a click while the box was open";

    // The window system gives activation back asynchronously, so both the window and the focus are
    // waited for.
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &window; }));
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == focused; }));

    // The same click reaches the window once the box is gone.
    clickProbe();
    // Exactly 1: the click made while the box was open was swallowed and not delivered late.
    EXPECT_EQ(probeClicks, 1);
}

TEST_F(ErrorBoxTest, TwoErrorsInARowGiveTwoBoxesOneAfterTheOther)
{
    const std::vector<BoxSeen> seen = answerBoxes([this] {
        application.HandleException(std::make_exception_ptr(Exception(u"First")));
        application.HandleException(std::make_exception_ptr(Exception(u"Second")));
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.at(0).text, QStringLiteral("First."));
    EXPECT_EQ(seen.at(1).text, QStringLiteral("Second."));
    // The second box was not opened until the first was closed, so each saw only itself.
    EXPECT_EQ(seen.at(0).boxesOpen, 1);
    EXPECT_EQ(seen.at(1).boxesOpen, 1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == focused; }));
}

TEST_F(ErrorBoxTest, BoxWithoutAnActiveWindowStillShowsAndReturns)
{
    window.hide();
    // Hiding takes effect on activation only later, and the box must be raised when there is
    // really no active window.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }));
    const std::vector<BoxSeen> seen
        = answerBoxes([this] { application.ShowException(Exception(u"")); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().title, qs(application.Title()));
    // An empty message stays empty and does not become a lone full stop.
    EXPECT_EQ(seen.front().text, QString());
}

TEST_F(ErrorBoxTest, WindowDeletedWhileTheBoxIsOpenTakesTheBoxAlong)
{
    // Made active so that the box belongs to this window and not to the fixture's, which must
    // survive as the context of the timers.
    auto owner = std::make_unique<QWidget>();
    owner->show();
    owner->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner.get()));
    bool returned = false;
    // The two timers run in order: the first blocks in ShowException, and the second then fires
    // within the box's loop and deletes the window under it.
    QTimer::singleShot(0, &window, [&] {
        application.ShowException(Exception(u"Gone"));
        returned = true;
    });
    QTimer::singleShot(0, &window, [&] {
        // Runs inside the box's own loop.
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
        owner.reset();
        // Should the box have stayed, the run must not hang on it.
        QTimer::singleShot(2000, &window, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->reject();
        });
    });
    // Waiting here runs the events that start both timers. The flag turns true only if
    // ShowException gets back after its box was destroyed along with the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return returned; }, 20000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_P(ErrorKinds, ShowTheMessageOfTheErrorOrNoText)
{
    const ErrorCase &c = GetParam();
    const std::vector<BoxSeen> seen = answerBoxes([&] {
        try {
            c.raise();
        } catch (...) {
            // Inside catch (...) this keeps hold of an error of any type, including an int, which
            // no typed handler for exceptions would match.
            application.HandleException(std::current_exception());
        }
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().text, utf8(c.expectedText));
    EXPECT_EQ(seen.front().title, qs(application.Title()));
    EXPECT_EQ(seen.front().icon, QMessageBox::Critical);
}

// Traced through the rows: "Done." already ends in a dot and gets no second one, the byte 377
// (octal) is no valid UTF-8 and shows as U+FFFD, and the markup row comes out with its tags as
// written. A std::runtime_error or an int still opens the critical box, but with no text, so "not
// ours" is not shown. The names become part of the test names and have to be unique, made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(ErrorBox, ErrorKinds,
    testing::Values(ErrorCase { "WriteError", [] { throw EWriteError(); }, "Stream write error." },
        ErrorCase {
            "ResourceNotFound", [] { throw EResNotFound(u"DOC9"); }, "Resource DOC9 not found." },
        ErrorCase { "MessageEndingInDot", [] { throw Exception(u"Done."); }, "Done." },
        ErrorCase { "FileNameThatIsNotUtf8",
            [] { throw EFCreateError(FromFileNameBytes("/tmp/h\377bad/x.doc")); },
            "Cannot create file /tmp/h\uFFFDbad/x.doc." },
        ErrorCase {
            "MarkupShownLiterally", [] { throw Exception(u"<b>bold</b>"); }, "<b>bold</b>." },
        ErrorCase { "RuntimeError", [] { throw std::runtime_error("not ours"); }, "" },
        ErrorCase { "Int", [] { throw 42; }, "" }),
    [](const testing::TestParamInfo<ErrorCase> &c) { return std::string(c.param.name); });
