// SPDX-License-Identifier: MIT
// The real qorvane.exe of the Windows build under Wine, on an X server of the test's own, driven
// from outside as a user would: buttons clicked with the mouse at the places the window reports,
// boxes answered with the keyboard. Each test has a Wine prefix of its own, in which the handler
// registered for ".doc" logs what the shell asks it to open.

#include "core/Utf.h"
#include "documents/DocumentCatalogue.h"
#include "testkit/ChildProcess.h"
#include "testkit/WinePrefix.h"
#include "testkit/XDisplay.h"
#include "testkit/Xvfb.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string WindowsBuild = QORVANE_WINDOWS_BUILD_DIR;

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out.flush());
}

template<typename Predicate> bool waitFor(Predicate predicate, int timeoutMs = 30000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// One line of window-query.exe: a window or a control, its text, its client area on screen and
// its whole rectangle there, frame included; for the window the work area of its monitor (left,
// top, right, bottom).
struct Control
{
    std::string className;
    std::string text;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::array<int, 4> outer {};
    std::optional<std::array<int, 4>> workArea;
};

std::vector<Control> parseQuery(const std::string &output)
{
    std::vector<Control> controls;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Control c;
        std::string area;
        std::string style;
        std::string outer;
        if (!std::getline(fields, c.className, '\t') || !std::getline(fields, c.text, '\t')
            || !std::getline(fields, area, '\t') || !std::getline(fields, style, '\t')
            || !std::getline(fields, outer, '\t'))
            continue;
        std::istringstream(area) >> c.left >> c.top >> c.right >> c.bottom;
        std::istringstream(outer) >> c.outer[0] >> c.outer[1] >> c.outer[2] >> c.outer[3];
        std::string work;
        if (std::getline(fields, work, '\t') && !work.empty()) {
            std::array<int, 4> r {};
            std::istringstream(work) >> r[0] >> r[1] >> r[2] >> r[3];
            c.workArea = r;
        }
        controls.push_back(c);
    }
    return controls;
}

// One line of accessible-query.exe: what a screen reader reads of a control through MSAA.
struct Accessible
{
    std::string className;
    long role = 0;
    std::string name;
    std::string description;
    unsigned long state = 0;
    std::string place;
    std::string parent;
};

std::vector<Accessible> parseAccessible(const std::string &output)
{
    std::vector<Accessible> objects;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        if (fields.size() < 5)
            continue;
        Accessible a;
        a.className = fields[0];
        a.role = std::strtol(fields[1].c_str(), nullptr, 10);
        a.name = fields[2];
        a.description = fields[3];
        a.state = std::strtoul(fields[4].c_str(), nullptr, 16);
        if (fields.size() >= 7) {
            a.place = fields[5];
            a.parent = fields[6];
        }
        objects.push_back(a);
    }
    return objects;
}

std::ostream &operator<<(std::ostream &out, const Accessible &a)
{
    return out << a.className << " | " << a.role << " | " << a.name << " | " << a.description
               << " | " << std::hex << a.state << std::dec;
}

// MSAA's roles and states, as oleacc.h numbers them.
constexpr long RoleClient = 10;
constexpr long RoleGraphic = 40;
constexpr long RolePageTabList = 60;
constexpr unsigned long StateFocused = 0x4;
constexpr unsigned long StateFocusable = 0x100000;

// The line the handler logs when the shell opens this file of this size and asks it to show
// its window restored (SW_RESTORE, 9).
std::string handlerLine(const std::u16string &path, std::size_t size)
{
    return "\"C:\\testkit\\open-logger.exe\" \"" + ToUtf8(path) + "\"\t" + std::to_string(size)
        + " bytes\tshow 9\n";
}

std::u16string targetPath(const TDocumentEntry &entry)
{
    return u"c:\\Qorvane\\" + std::u16string(entry.FileName);
}

// An X server, a Wine prefix on it, and the program running in that prefix.
class WineProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (WindowsBuild.empty())
            GTEST_SKIP() << "no Windows build given (configure with "
                            "-DQORVANE_WINDOWS_BUILD_DIR=build-windows, as scripts/test does)";
        ASSERT_TRUE(std::filesystem::exists(program)) << program << " is not built";
        server.emplace(screen);
        ASSERT_TRUE(server->running()) << "Xvfb did not start";
        display.emplace(server->display());
        char folder[] = "/tmp/qorvane-wine-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        root = folder;
        prefix.emplace(QORVANE_WINE_PREFIX_SCRIPT, QORVANE_WINE_TEMPLATE,
            WindowsBuild + "/testkit/win32/open-logger.exe", root + "/prefix", server->display(),
            pixelsPerInch);
        ASSERT_TRUE(prefix->ready()) << "the Wine prefix could not be made";
        documents = prefix->driveC() + "/Qorvane";
    }

    void TearDown() override
    {
        if (pid > 0)
            StopChild(pid);
        prefix.reset();
        if (!root.empty())
            std::filesystem::remove_all(root);
    }

    // Starts the program and waits for its window; the window's controls as it reports them.
    void startProgram()
    {
        if (virtualDesktop.empty()) {
            pid = prefix->start({ program });
            ASSERT_GT(pid, 0);
            ASSERT_TRUE(waitFor([&] { return !display->findWindows("Qorvane").empty(); }))
                << "the main window did not appear";
            window = display->findWindows("Qorvane").front();
        } else {
            pid = prefix->start({ "explorer",
                "/desktop=" + std::string(DesktopName) + "," + virtualDesktop, program });
            ASSERT_GT(pid, 0);
        }
        ASSERT_TRUE(waitFor([&] { return query("Qorvane").size() > 4; })) << "no controls";
        for (const Control &c : query("Qorvane")) {
            if (c.className == "Button")
                buttons.push_back(c);
            if (c.className == "TForm1")
                form = c;
        }
        ASSERT_EQ(buttons.size(), 4u);
    }

    // What a screen reader reads of the window's controls, or of the focus through a Tab
    // round of that many presses.
    std::vector<Accessible> readAccessible(const std::vector<std::string> &arguments) const
    {
        std::vector<std::string> command { WindowsBuild + "/testkit/win32/accessible-query.exe" };
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::string output;
        const int code = prefix->run(command, &output);
        EXPECT_EQ(code, 0) << "accessible-query read:\n" << output;
        return parseAccessible(output);
    }

    // The controls as a screen reader reads them, once the focus is where the window puts it at
    // start: on the page control.
    std::vector<Accessible> readOnceFocused() const
    {
        std::vector<Accessible> read;
        waitFor([&] {
            read = readAccessible({ "Qorvane" });
            return std::any_of(read.begin(), read.end(), [](const Accessible &a) {
                return a.className == "SysTabControl32" && (a.state & StateFocused);
            });
        });
        return read;
    }

    std::vector<Control> query(const std::string &title) const
    {
        std::string output;
        std::vector<std::string> command { WindowsBuild + "/testkit/win32/window-query.exe",
            title };
        if (!virtualDesktop.empty())
            command.push_back(DesktopName);
        prefix->run(command, &output);
        return parseQuery(output);
    }

    bool xdotool(const std::vector<std::string> &arguments) const
    {
        std::vector<std::string> command { "xdotool" };
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::string ignored;
        return RunProgram(command, &prefix->environment(), &ignored, 30000) == 0;
    }

    // A click at the middle of the row's button, with the X server's mouse.
    bool clickButton(int row) const
    {
        const Control &b = buttons.at(std::size_t(row - 1));
        return xdotool({ "mousemove", std::to_string((b.left + b.right) / 2),
            std::to_string((b.top + b.bottom) / 2), "click", "1" });
    }

    std::string handlerLog() const { return readFile(prefix->handlerLog()); }

    // Waits for the error box and reads what it says; presses its OK button with the mouse.
    std::string answerErrorBox()
    {
        if (!waitFor([&] { return !display->findWindows("qorvane").empty(); }))
            return "(no error box)";
        std::string text;
        std::optional<Control> ok;
        waitFor([&] {
            for (const Control &c : query("qorvane")) {
                if (c.className == "Static" && !c.text.empty())
                    text = c.text;
                if (c.className == "Button" && c.text == "OK")
                    ok = c;
            }
            return ok.has_value();
        });
        if (!ok)
            return "(no OK button in the box)";
        xdotool({ "mousemove", std::to_string((ok->left + ok->right) / 2),
            std::to_string((ok->top + ok->bottom) / 2), "click", "1" });
        EXPECT_TRUE(waitFor([&] { return display->findWindows("qorvane").empty(); }))
            << "the error box stayed";
        return text;
    }

    // Closing the window ends the program with exit code 0.
    void closeAndExpectCode0()
    {
        if (!virtualDesktop.empty()) {
            // A window of the virtual desktop is no window of the X server's: closed with the
            // keyboard. The exit code stays with the desktop's explorer.
            ASSERT_TRUE(xdotool({ "key", "alt+F4" }));
            EXPECT_TRUE(waitFor([&] { return query("Qorvane").empty(); })) << "the window stayed";
            return;
        }
        ASSERT_TRUE(display->closeWindow(window));
        EXPECT_EQ(WaitForExit(pid, 30000), 0);
        pid = -1;
    }

    const std::string program = WindowsBuild + "/qorvane.exe";
    // The screen's size and the resolution of the prefix, which a test may set before SetUp.
    std::string screen = "1280x1024x24";
    int pixelsPerInch = 0;
    // The size ("WxH") of a virtual desktop of Wine's explorer to start the program on, with a
    // task bar along its bottom; empty for the X screen itself.
    std::string virtualDesktop;
    // Wine's explorer gives the desktop of this name its task bar.
    static constexpr const char *DesktopName = "shell";
    std::optional<Xvfb> server;
    std::optional<XDisplay> display;
    std::string root;
    std::optional<WinePrefix> prefix;
    std::string documents;
    pid_t pid = -1;
    std::uint64_t window = 0;
    Control form;
    std::vector<Control> buttons;
};

} // namespace

TEST_F(WineProgramTest, EachButtonWritesItsDocumentAndTheShellHandsItToTheDocHandler)
{
    startProgram();
    EXPECT_EQ(form.right - form.left, 477);
    EXPECT_EQ(form.bottom - form.top, 289);
    EXPECT_TRUE(std::filesystem::is_directory(documents)) << "the folder is made at start";

    std::string expectedLog;
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        const TDocumentEntry &entry = DocumentCatalogue.Row(row);
        const std::string source = readFile(std::string(QORVANE_SOURCE_DIR)
            + "/resources/documents/" + ToUtf8(entry.ResourceName) + ".doc");
        ASSERT_FALSE(source.empty());
        ASSERT_TRUE(clickButton(row));
        expectedLog += handlerLine(targetPath(entry), source.size());
        EXPECT_TRUE(waitFor([&] { return handlerLog() == expectedLog; }))
            << "handler log: " << handlerLog();
        // Under its exact name, byte for byte the collection's file.
        EXPECT_EQ(readFile(documents + "/" + ToUtf8(entry.FileName)), source);
    }
    closeAndExpectCode0();
    for (const TDocumentEntry &entry : DocumentCatalogue)
        EXPECT_TRUE(std::filesystem::is_regular_file(documents + "/" + ToUtf8(entry.FileName)))
            << "deleted at exit";
}

// The office program of an earlier press keeps its document open with share mode 0.
TEST_F(WineProgramTest, FileHeldOpenByAnotherProgramGivesTheErrorAndStaysUnchanged)
{
    const TDocumentEntry &entry = DocumentCatalogue.Row(1);
    const std::string file = documents + "/" + ToUtf8(entry.FileName);
    ASSERT_EQ(::mkdir(documents.c_str(), 0777), 0);
    ASSERT_TRUE(writeFile(file, "the copy the user is reading"));
    startProgram();
    {
        const WineFileHolder holder(
            *prefix, WindowsBuild + "/testkit/win32/share-holder.exe", ToUtf8(targetPath(entry)));
        ASSERT_TRUE(holder.holding());
        ASSERT_TRUE(clickButton(1));
        EXPECT_EQ(answerErrorBox(), "Cannot create file " + ToUtf8(targetPath(entry)) + ".");
        EXPECT_EQ(readFile(file), "the copy the user is reading");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(handlerLog(), "") << "the shell was asked after a failure";
    }
    // After OK the window works again; the file is free now.
    ASSERT_TRUE(clickButton(1));
    const std::string source
        = readFile(std::string(QORVANE_SOURCE_DIR) + "/resources/documents/DOC1.doc");
    EXPECT_TRUE(waitFor([&] {
        return handlerLog() == handlerLine(targetPath(entry), source.size());
    })) << "handler log: "
        << handlerLog();
    EXPECT_EQ(readFile(file), source);
    closeAndExpectCode0();
}

TEST_F(WineProgramTest, FileInThePlaceOfTheFolderGivesTheErrorAndTheWindowGoesOn)
{
    ASSERT_TRUE(writeFile(documents, "not a folder"));
    startProgram();
    const TDocumentEntry &entry = DocumentCatalogue.Row(3);
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(clickButton(3));
        EXPECT_EQ(answerErrorBox(), "Cannot create file " + ToUtf8(targetPath(entry)) + ".");
    }
    EXPECT_EQ(readFile(documents), "not a folder");
    EXPECT_EQ(handlerLog(), "");

    ASSERT_TRUE(std::filesystem::remove(documents));
    ASSERT_TRUE(clickButton(3));
    const std::string source
        = readFile(std::string(QORVANE_SOURCE_DIR) + "/resources/documents/DOC3.doc");
    EXPECT_TRUE(waitFor([&] {
        return handlerLog() == handlerLine(targetPath(entry), source.size());
    })) << "handler log: "
        << handlerLog();
    closeAndExpectCode0();
}

// Without an application for ".doc" files, the shell's own answer comes up: the press never goes
// unanswered.
TEST_F(WineProgramTest, WithoutADocApplicationTheShellSaysSoAndTheDocumentIsWritten)
{
    std::string ignored;
    ASSERT_EQ(prefix->run({ "reg", "delete", "HKCR\\.doc", "/f" }, &ignored), 0);
    startProgram();
    const TDocumentEntry &entry = DocumentCatalogue.Row(2);
    const std::string source = readFile(std::string(QORVANE_SOURCE_DIR) + "/resources/documents/"
        + ToUtf8(entry.ResourceName) + ".doc");
    ASSERT_TRUE(clickButton(2));

    std::string said;
    std::optional<Control> ok;
    EXPECT_TRUE(waitFor([&] {
        for (const Control &c : query("Error")) {
            if (c.className == "Static" && !c.text.empty())
                said = c.text;
            if (c.className == "Button" && c.text == "OK")
                ok = c;
        }
        return ok.has_value();
    })) << "no window of the shell's answered the press";
    EXPECT_EQ(said, "There is no Windows program configured to open this type of file.");
    EXPECT_EQ(readFile(documents + "/" + ToUtf8(entry.FileName)), source);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(xdotool({ "mousemove", std::to_string((ok->left + ok->right) / 2),
        std::to_string((ok->top + ok->bottom) / 2), "click", "1" }));
    EXPECT_TRUE(waitFor([&] { return display->findWindows("Error").empty(); }));
    EXPECT_EQ(handlerLog(), "");
    closeAndExpectCode0();
}

namespace {

// What a screen reader reads on Linux (the page tab list named by its tab, the page, the
// buttons by their captions, the picture as a graphic with its description). Wine 8 has no
// proxies of the system's controls: it reads a button as a client named by its caption, where
// Windows' proxy says push button.
struct ReadControl
{
    const char *className;
    long role;
    std::u16string_view name;
    std::u16string_view description;
    bool focusable;
};

const ReadControl readControls[] = {
    { "SysTabControl32", RolePageTabList, Layout::TabCaption, u"", true },
    { "TTabSheet", RoleClient, Layout::PageName, u"", true },
    { "Button", RoleClient, DocumentCatalogue.Row(1).ButtonCaption, u"", true },
    { "Button", RoleClient, DocumentCatalogue.Row(2).ButtonCaption, u"", true },
    { "Button", RoleClient, DocumentCatalogue.Row(3).ButtonCaption, u"", true },
    { "Button", RoleClient, DocumentCatalogue.Row(4).ButtonCaption, u"", true },
    { "TImage", RoleGraphic, Layout::ImageName, Layout::ImageDescription, false },
};

} // namespace

// Read from another process, as a screen reader reads them: the picture answers with an object
// of its own, the page control with the system's object renamed.
TEST_F(WineProgramTest, AScreenReaderReadsEachControlsRoleNameAndDescription)
{
    startProgram();
    const std::vector<Accessible> read = readOnceFocused();
    ASSERT_EQ(read.size(), std::size(readControls)) << testing::PrintToString(read);
    for (const ReadControl &expected : readControls) {
        SCOPED_TRACE(ToUtf8(expected.name));
        const auto found = std::find_if(read.begin(), read.end(), [&](const Accessible &a) {
            return a.className == expected.className && a.name == ToUtf8(expected.name);
        });
        ASSERT_TRUE(found != read.end()) << "not read; read:\n" << testing::PrintToString(read);
        EXPECT_EQ(found->role, expected.role);
        EXPECT_EQ(found->description, ToUtf8(expected.description));
        EXPECT_EQ((found->state & StateFocusable) != 0, expected.focusable);
        // The system's object for the control's window is its parent.
        EXPECT_EQ(found->parent, expected.className);
    }

    // The picture's place on the screen is its window's.
    const auto picture = std::find_if(
        read.begin(), read.end(), [](const Accessible &a) { return a.className == "TImage"; });
    std::optional<Control> shown;
    for (const Control &c : query("Qorvane"))
        if (c.className == "TImage")
            shown = c;
    ASSERT_TRUE(shown);
    EXPECT_EQ(picture->place,
        std::to_string(shown->left) + ' ' + std::to_string(shown->top) + ' '
            + std::to_string(shown->right - shown->left) + ' '
            + std::to_string(shown->bottom - shown->top));
    // At start the focus is on the page control, and only there.
    for (const Accessible &a : read)
        EXPECT_EQ((a.state & StateFocused) != 0, a.className == "SysTabControl32") << a;
    closeAndExpectCode0();
}

// Each press of Tab sends a focus event, and the object it names is read as the control that
// took the focus: the four buttons, then round to the page control.
TEST_F(WineProgramTest, EachTabOfAFullRoundAnnouncesTheControlThatTakesTheFocus)
{
    startProgram();
    readOnceFocused();
    const std::vector<Accessible> round = readAccessible({ "--tab", "Qorvane", "5" });
    const ReadControl *const expected[] = { &readControls[2], &readControls[3], &readControls[4],
        &readControls[5], &readControls[0] };
    ASSERT_EQ(round.size(), std::size(expected)) << testing::PrintToString(round);
    for (std::size_t press = 0; press < round.size(); ++press) {
        SCOPED_TRACE(press + 1);
        EXPECT_EQ(round[press].className, expected[press]->className);
        EXPECT_EQ(round[press].role, expected[press]->role);
        EXPECT_EQ(round[press].name, ToUtf8(expected[press]->name));
        EXPECT_TRUE(round[press].state & StateFocused) << round[press];
    }
    closeAndExpectCode0();
}

namespace {

// The screen, and the work area the window must fit in: the whole screen, or a virtual desktop
// of that size less its task bar.
struct ScreenCase
{
    const char *name;
    const char *screen;
    // The screen's size, or the virtual desktop's.
    int width;
    int height;
    int pixelsPerInch;
    // Whether the window at the screen's resolution is larger than the work area, and is laid
    // out smaller to fit.
    bool shrinks;
    // A virtual desktop of Wine's explorer ("WxH") with a task bar along its bottom, which the
    // work area ends above; none for the X screen itself.
    const char *virtualDesktop = nullptr;
};

void PrintTo(const ScreenCase &c, std::ostream *out)
{
    *out << c.name;
}

const ScreenCase screenCases[] = {
    { "FitsAndStaysAt227x285", "1280x1024x24", 1280, 1024, 96, false },
    { "Small640x480Screen", "640x480x24", 640, 480, 96, false },
    { "Laptop1366x768At150Percent", "1366x768x24", 1366, 768, 144, false },
    { "Screen640x480At150PercentShrinksToFit", "640x480x24", 640, 480, 144, true },
    { "Screen800x600At200PercentShrinksToFit", "800x600x24", 800, 600, 192, true },
    { "Laptop1366x768At250PercentShrinksToFit", "1366x768x24", 1366, 768, 240, true },
    { "Screen1024x768At300PercentShrinksToFit", "1024x768x24", 1024, 768, 288, true },
    // The task bar is 20 pixels high at 96 dpi (measured): the window must stand above it, not
    // at (227, 285) across it.
    { "AboveTheTaskBarOfA1024x600Desktop", "1280x1024x24", 1024, 600, 96, false, "1024x600" },
    { "AboveTheTaskBarOfAn800x600DesktopAt150Percent", "1280x1024x24", 800, 600, 144, false,
        "800x600" },
    { "AboveTheTaskBarOfA1366x768DesktopAt250PercentShrinksToFit", "1366x768x24", 1366, 768, 240,
        true, "1366x768" },
};

class WindowsProgramOnTheScreen : public WineProgramTest,
                                  public testing::WithParamInterface<ScreenCase>
{
protected:
    void SetUp() override
    {
        screen = GetParam().screen;
        pixelsPerInch = GetParam().pixelsPerInch;
        if (GetParam().virtualDesktop)
            virtualDesktop = GetParam().virtualDesktop;
        WineProgramTest::SetUp();
    }

    // The window's outer rectangle on the X screen, frame included (Wine draws it); on a virtual
    // desktop, where Windows puts it.
    std::optional<std::array<int, 4>> outerRectangle() const
    {
        if (!virtualDesktop.empty()) {
            const std::array<int, 4> r = form.outer;
            return std::array<int, 4> { r[0], r[1], r[2] - r[0], r[3] - r[1] };
        }
        std::string output;
        if (RunProgram({ "xdotool", "getwindowgeometry", std::to_string(window) },
                &prefix->environment(), &output, 30000)
            != 0)
            return std::nullopt;
        std::array<int, 4> r {};
        const std::size_t position = output.find("Position: ");
        const std::size_t geometry = output.find("Geometry: ");
        if (position == std::string::npos || geometry == std::string::npos
            || std::sscanf(output.c_str() + position, "Position: %d,%d", &r[0], &r[1]) != 2
            || std::sscanf(output.c_str() + geometry, "Geometry: %dx%d", &r[2], &r[3]) != 2)
            return std::nullopt;
        return r;
    }
};

} // namespace

// The whole window on the screen, and every control whole in it: laid out at the screen's
// resolution when it fits, else at the largest at which it does; at (227, 285) when it fits
// there, else moved the least distance that keeps it whole.
TEST_P(WindowsProgramOnTheScreen, TheWholeWindowIsOnTheScreen)
{
    const ScreenCase &c = GetParam();
    startProgram();
    // The outer rectangle and the work area as the program's monitor has them.
    ASSERT_TRUE(form.workArea) << "no work area reported";
    const auto [left, top, right, bottom] = form.outer;
    const auto [workLeft, workTop, workRight, workBottom] = *form.workArea;
    const int width = right - left;
    const int height = bottom - top;
    RecordProperty("Outer", std::to_string(width) + "x" + std::to_string(height));
    RecordProperty("WorkArea", std::to_string(workRight) + "x" + std::to_string(workBottom));
    if (c.virtualDesktop) {
        EXPECT_EQ(workRight, c.width);
        EXPECT_LT(workBottom, c.height) << "no task bar";
    } else {
        EXPECT_EQ(*form.workArea, (std::array<int, 4> { 0, 0, c.width, c.height }));
        // The X server shows it there too, frame included (Wine draws it).
        EXPECT_EQ(outerRectangle(), (std::array<int, 4> { left, top, width, height }));
    }
    EXPECT_GE(left, workLeft);
    EXPECT_GE(top, workTop);
    EXPECT_LE(right, workRight) << "the window runs past the work area's right edge";
    EXPECT_LE(bottom, workBottom) << "the window runs past the work area's bottom edge";
    EXPECT_EQ(left, std::min(227, workRight - width));
    EXPECT_EQ(top, std::min(285, workBottom - height));
    if (c.pixelsPerInch == 96) {
        EXPECT_EQ(form.right - form.left, 477);
        EXPECT_EQ(form.bottom - form.top, 289);
    }
    // Laid out smaller only where the window at the screen's resolution does not fit, and then no
    // smaller than the window at 96 pixels per inch.
    const int clientWidth = form.right - form.left;
    const int clientHeight = form.bottom - form.top;
    const double scaled = 477.0 * c.pixelsPerInch / 96;
    if (c.shrinks) {
        EXPECT_LT(clientWidth, scaled);
        EXPECT_GE(clientWidth, 477);
        EXPECT_GE(clientHeight, 289);
    } else {
        EXPECT_NEAR(clientWidth, scaled, scaled / 13);
    }

    // The last button and the picture are whole in the client area, and the last button can be
    // pressed where it stands.
    std::optional<Control> picture;
    for (const Control &control : query("Qorvane"))
        if (control.className == "TImage")
            picture = control;
    ASSERT_TRUE(picture) << "no picture among the controls";
    for (const Control &control : { buttons.back(), *picture }) {
        SCOPED_TRACE(control.className + " " + control.text);
        EXPECT_GT(control.right, control.left);
        EXPECT_GT(control.bottom, control.top);
        EXPECT_GE(control.left, form.left);
        EXPECT_GE(control.top, form.top);
        EXPECT_LE(control.right, form.right);
        EXPECT_LE(control.bottom, form.bottom);
    }
    ASSERT_TRUE(clickButton(4));
    const TDocumentEntry &entry = DocumentCatalogue.Row(4);
    EXPECT_TRUE(waitFor([&] {
        return handlerLog().find(ToUtf8(entry.FileName)) != std::string::npos;
    })) << "handler log: "
        << handlerLog();
    closeAndExpectCode0();
}

INSTANTIATE_TEST_SUITE_P(WineScreens, WindowsProgramOnTheScreen, testing::ValuesIn(screenCases),
    [](const testing::TestParamInfo<ScreenCase> &c) { return std::string(c.param.name); });
