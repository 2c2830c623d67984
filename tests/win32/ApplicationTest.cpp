// SPDX-License-Identifier: MIT
#include "TestSupport.h"
#include "core/Exception.h"
#include "documents/DocumentCatalogue.h"
#include "platform/TApplication.h"
#include "platform/TButton.h"
#include "platform/TPageControl.h"
#include "platform/win32/NativeAccess.h"
#include "tests/shared/ApplicationFixture.h"
#include "ui/TForm1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// What a test saw of one message box while it was open.
struct BoxSeen
{
    std::wstring title;
    std::wstring text;
    bool stopIcon = false;
    std::vector<std::wstring> buttons;
    HWND owner = nullptr;
    bool ownerEnabled = true;
};

// Carries the process to match into the EnumWindows callback and the windows found back out of it.
struct BoxSearch
{
    DWORD process;
    std::vector<HWND> found;
};

// Matches by #32770, the system's class for dialogs, which message boxes share. Another visible
// dialog of the process would therefore be taken for a message box too.
BOOL CALLBACK collectBox(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<BoxSearch *>(data);
    // A longer class name is cut to 15 characters, which still cannot equal the six of the dialog
    // class.
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && std::wstring(className) == L"#32770"
        && IsWindowVisible(window))
        search->found.push_back(window);
    // FALSE would end the enumeration at this window.
    return TRUE;
}

// The visible message boxes of a process.
std::vector<HWND> messageBoxesOf(DWORD process)
{
    BoxSearch search { process, {} };
    EnumWindows(collectBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// EnumChildWindows also goes down into children of children, so the list is flat and holds every
// descendant.
BOOL CALLBACK collectChild(HWND window, LPARAM data)
{
    reinterpret_cast<std::vector<HWND> *>(data)->push_back(window);
    return TRUE;
}

// The buffer has one place more than the reported length for the terminating null, and is then cut
// to the count really copied. An empty title thus gives an empty string, not one holding a null.
std::wstring textOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

// Reads a box as the user sees it: its title, its text, its icon and its buttons.
BoxSeen read(HWND box)
{
    BoxSeen seen;
    seen.title = textOf(box);
    seen.owner = GetWindow(box, GW_OWNER);
    // Also false when the box has no owner, so a test that expects a disabled owner has to check
    // the owner as well.
    seen.ownerEnabled = seen.owner && IsWindowEnabled(seen.owner);
    std::vector<HWND> children;
    EnumChildWindows(box, collectChild, reinterpret_cast<LPARAM>(&children));
    for (const HWND child : children) {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (lstrcmpiW(className, L"Button") == 0) {
            seen.buttons.push_back(textOf(child));
        } else if (lstrcmpiW(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
            // The system's predefined icons are shared, so LoadIconW gives the same handle each
            // time and comparing handles is enough to know the icon.
            seen.stopIcon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0))
                == LoadIconW(nullptr, IDI_HAND);
        } else if (lstrcmpiW(className, L"Static") == 0 && IsWindowVisible(child)) {
            // The icon is a Static too and was taken by the branch above; what is left is the
            // message.
            seen.text += textOf(child);
        }
    }
    return seen;
}

// Watches for message boxes of a process while the test runs, reads each and presses its OK.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(DWORD process = GetCurrentProcessId())
        : m_process(process)
        , m_thread([this] { watch(); })
    { }
    // The thread has to end before the lock and the list it uses are destroyed. It looks at the
    // flag between rounds, so a box it has already found is still read and answered.
    ~BoxAnswerer()
    {
        m_stop = true;
        m_thread.join();
    }

    // Returns a copy made under the lock, since the watching thread may append at any moment.
    std::vector<BoxSeen> seen() const
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_seen;
    }
    // Pumps messages instead of sleeping, because the box is opened by the calling thread's own
    // window while it handles its input. The limit counts rounds of 20 ms, 1000 of them by
    // default, and is not read from a clock.
    bool waitForBoxes(std::size_t count, int timeoutMs = 20000) const
    {
        for (int waited = 0; waited < timeoutMs; waited += 20) {
            if (seen().size() >= count)
                return true;
            PumpMessages(20);
        }
        return false;
    }

private:
    void watch()
    {
        // A box can still be visible in the next round, before it has handled its OK. Remembering
        // its handle keeps it from being recorded twice.
        std::vector<HWND> answered;
        while (!m_stop) {
            for (const HWND box : messageBoxesOf(m_process)) {
                if (std::find(answered.begin(), answered.end(), box) != answered.end())
                    continue;
                // A box that is still being laid out has no buttons yet.
                Sleep(100);
                // Reading a box of this process sends messages to the thread that opened it; the
                // box's own modal loop answers them.
                const BoxSeen seen = read(box);
                {
                    const std::lock_guard<std::mutex> guard(m_lock);
                    // Recorded before OK is posted. When the call that opened the box returns, the
                    // box is therefore already in the list, and a test may look at seen() at once.
                    m_seen.push_back(seen);
                }
                answered.push_back(box);
                // WM_COMMAND with IDOK is what pressing the button gives. It is posted, so the
                // watcher does not wait for the box to close.
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
            Sleep(20);
        }
    }

    DWORD m_process;
    // Mutable because seen() is const and still has to lock.
    mutable std::mutex m_lock;
    std::vector<BoxSeen> m_seen;
    std::atomic<bool> m_stop { false };
    // Declared last: members are initialised in the order of declaration, and the thread uses all
    // the others as soon as it starts.
    std::thread m_thread;
};

using ApplicationTest = ApplicationFixture<PrefixTest>;

struct ErrorCase
{
    const char *name;
    // A function and not a stored exception, so that each case throws its own type, down to a
    // plain int.
    std::function<void()> raise;
    // The whole text of the box, with the full stop that is added to the message.
    const wchar_t *expectedText;
};

class ErrorKinds : public ApplicationTest, public testing::WithParamInterface<ErrorCase>
{
};

} // namespace

// The expected title is the name of the test program itself, so renaming that program changes this
// test and each test that checks a box's title.
TEST_F(ApplicationTest, TitleIsTheRunningExecutablesNameBeforeItsFirstDot)
{
    EXPECT_EQ(application.Title(), u"qorvane_win32_window_tests");
    EXPECT_EQ(Application, &application);
}

// A plain TEST, since ApplicationTest brings an application of its own and the global would not be
// null at the start.
TEST(ApplicationLifetime, GlobalPointsAtTheLiveObjectOnly)
{
    ASSERT_EQ(Application, nullptr);
    {
        int argc = 1;
        char program[] = "program";
        char *argv[] = { program, nullptr };
        TApplication application(argc, argv);
        EXPECT_EQ(Application, &application);
    }
    EXPECT_EQ(Application, nullptr);
}

// The failing form comes first on purpose: an attempt that throws must not take the place of the
// main form, which goes to the first form really created.
TEST_F(ApplicationTest, FirstCreatedFormBecomesTheMainFormAndFailuresEmptyTheReference)
{
    EXPECT_EQ(application.MainForm(), nullptr);
    FailingForm *failing = nullptr;
    EXPECT_THROW(application.CreateForm(failing), EResNotFound);
    EXPECT_EQ(failing, nullptr);
    EXPECT_EQ(application.MainForm(), nullptr);

    PlainForm *first = nullptr;
    PlainForm *second = nullptr;
    application.CreateForm(first);
    application.CreateForm(second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(application.MainForm(), first);
    EXPECT_TRUE(IsWindow(WindowOf(first)));
    EXPECT_FALSE(IsWindowVisible(WindowOf(first))) << "hidden until the loop starts";
}

TEST(ApplicationForms, AreDestroyedWithTheApplicationObject)
{
    int argc = 1;
    char program[] = "program";
    char *argv[] = { program, nullptr };
    // Raw handles kept outside the scope, because the form is deleted with the application and
    // only the system can then be asked about its windows.
    HWND window = nullptr;
    HWND button = nullptr;
    {
        TApplication application(argc, argv);
        TForm1 *form = nullptr;
        application.CreateForm(form);
        window = WindowOf(form);
        button = WindowOf(form->Buttons[0]);
        ASSERT_TRUE(IsWindow(window));
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(button));
}

TEST_F(ApplicationTest, RunShowsTheMainFormAndClosingItEndsTheLoop)
{
    PlainForm *form = nullptr;
    application.CreateForm(form);
    bool shownNormally = false;
    // Run does not return until the form is closed, so another thread has to close it. It waits at
    // most 200 times 20 ms for the window to show.
    std::thread closer([&] {
        for (int i = 0; i < 200 && !IsWindowVisible(WindowOf(form)); ++i)
            Sleep(20);
        shownNormally = IsWindowVisible(WindowOf(form)) && !IsIconic(WindowOf(form))
            && !IsZoomed(WindowOf(form));
        // Posted even if the window never showed, so that Run ends and the test fails instead of
        // hanging.
        PostMessageW(WindowOf(form), WM_CLOSE, 0, 0);
    });
    application.Run();
    // shownNormally is a plain bool written by the other thread, so it may be read only after the
    // join.
    closer.join();
    EXPECT_TRUE(shownNormally);
    EXPECT_FALSE(IsWindowVisible(WindowOf(form)));
}

TEST_F(ApplicationTest, TerminateBeforeRunMakesRunReturnAtOnce)
{
    PlainForm *form = nullptr;
    application.CreateForm(form);
    application.Terminate();
    application.Run();
    EXPECT_FALSE(IsWindowVisible(WindowOf(form)));
    // No quit message is left for a later loop, such as an error box's.
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_P(ErrorKinds, ShowOneStopBoxWithTheMessageOrNoTextAndTheTitle)
{
    const ErrorCase &c = GetParam();
    // Must exist before the exception is handled: HandleException stays in the box until OK is
    // pressed, and the answerer presses it from its own thread.
    const BoxAnswerer answerer;
    try {
        c.raise();
    } catch (...) {
        application.HandleException(std::current_exception());
    }
    ASSERT_EQ(answerer.seen().size(), 1u);
    const BoxSeen box = answerer.seen().front();
    EXPECT_EQ(box.title, L"qorvane_win32_window_tests");
    EXPECT_EQ(box.text, c.expectedText);
    EXPECT_TRUE(box.stopIcon);
    EXPECT_EQ(box.buttons, std::vector<std::wstring> { L"OK" });
}

// A full stop is added unless the message ends in one: "Done." stays as it is, while "Why?"
// becomes "Why?.". Exceptions of foreign types give a box with no text.
INSTANTIATE_TEST_SUITE_P(ErrorBox, ErrorKinds,
    testing::Values(ErrorCase { "WriteError", [] { throw EWriteError(); }, L"Stream write error." },
        ErrorCase {
            "ResourceNotFound", [] { throw EResNotFound(u"DOC9"); }, L"Resource DOC9 not found." },
        ErrorCase { "MessageEndingInDot", [] { throw Exception(u"Done."); }, L"Done." },
        ErrorCase { "MessageEndingInAQuestionMark", [] { throw Exception(u"Why?"); }, L"Why?." },
        ErrorCase { "LoneSurrogateShownAsReplacement",
            [] { throw Exception(u"c:\\Qorvane\\" + std::u16string(1, char16_t(0xDC80))); },
            L"c:\\Qorvane\\\uFFFD." },
        ErrorCase { "RuntimeError", [] { throw std::runtime_error("not ours"); }, L"" },
        ErrorCase { "Int", [] { throw 42; }, L"" }),
    [](const testing::TestParamInfo<ErrorCase> &c) { return std::string(c.param.name); });

// A failing press shows one box owned by the window, which is disabled meanwhile; afterwards the
// window takes input again, the focus where it was, and the next press shows a box of its own.
TEST_F(ApplicationTest, FailingPressShowsTheErrorBoxAndTheWindowGoesOn)
{
    auto form = std::make_unique<TForm1>();
    form->MakeWindow();
    ShowWindow(WindowOf(form.get()), SW_SHOWNORMAL);
    SetForegroundWindow(WindowOf(form.get()));
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == WindowOf(form->PageControl1); }));
    RemoveTree(L"c:\\Qorvane");
    // A file now stands where the extraction folder should be, so no document can be created below
    // it. This comes after the form is built, because building it makes that folder.
    ASSERT_TRUE(WriteWholeFile(L"c:\\Qorvane", "in the way"));

    const BoxAnswerer answerer;
    Type({ VK_TAB });
    ASSERT_EQ(GetFocus(), WindowOf(form->Buttons[0]));
    // The second round shows that the first failure left nothing behind that stops the button from
    // working or the box from opening.
    for (std::size_t press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        Type({ VK_SPACE });
        ASSERT_TRUE(answerer.waitForBoxes(press)) << "no error box";
        const BoxSeen box = answerer.seen().back();
        // Rows count from 1 and buttons from 0, so Buttons[0] opens Row(1).
        EXPECT_EQ(box.text,
            L"Cannot create file c:\\Qorvane\\" + WideOf(DocumentCatalogue.Row(1).FileName) + L".");
        EXPECT_EQ(box.title, L"qorvane_win32_window_tests");
        EXPECT_EQ(box.owner, WindowOf(form.get()));
        EXPECT_FALSE(box.ownerEnabled) << "the window took input while the box was open";
        EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == WindowOf(form.get()); }));
        EXPECT_TRUE(IsWindowEnabled(WindowOf(form.get())));
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == WindowOf(form->Buttons[0]); }))
            << "the focus did not come back";
    }
    // A document that could not be written must not be handed to the program that opens documents.
    EXPECT_TRUE(WaitForHandlerLines(1, 500).empty());
    form.reset();
    RemoveTree(L"c:\\Qorvane");
}
