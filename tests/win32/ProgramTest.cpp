// SPDX-License-Identifier: MIT
// The real program in processes of its own, started the ways Windows starts a program, its
// windows looked at from outside.
#include "TestSupport.h"
#include "documents/DocumentCatalogue.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

const std::wstring Program = HostPath(QORVANE_EXECUTABLE);

struct WindowSearch
{
    DWORD process;
    const wchar_t *className;
    HWND found = nullptr;
};

BOOL CALLBACK findWindowOf(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<WindowSearch *>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (process == search->process && std::wstring(className) == search->className) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND findChild(HWND parent, const wchar_t *className, int index = 0)
{
    HWND child = nullptr;
    for (int i = 0; i <= index; ++i)
        child = FindWindowExW(parent, child, className, nullptr);
    return child;
}

// The program started with the given start-up information, until the object goes.
class ProgramProcess
{
public:
    explicit ProgramProcess(const std::wstring &path, const STARTUPINFOW &startup)
    {
        STARTUPINFOW info = startup;
        info.cb = sizeof info;
        std::wstring commandLine = L"\"" + path + L"\"";
        m_started = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
            nullptr, L"c:\\", &info, &m_process);
    }
    ~ProgramProcess()
    {
        if (!m_started)
            return;
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 99);
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
    }

    bool started() const { return m_started; }
    DWORD id() const { return m_process.dwProcessId; }

    // The process's top-level window of the class, once it is there.
    HWND waitForWindow(const wchar_t *className, int timeoutMs = 20000) const
    {
        for (int waited = 0; waited < timeoutMs; waited += 20) {
            WindowSearch search { m_process.dwProcessId, className };
            EnumWindows(findWindowOf, reinterpret_cast<LPARAM>(&search));
            if (search.found && IsWindowVisible(search.found))
                return search.found;
            Sleep(20);
        }
        return nullptr;
    }

    // The exit code, once the process has ended; -1 if it did not end in time.
    long exitCode(int timeoutMs = 20000) const
    {
        if (WaitForSingleObject(m_process.hProcess, DWORD(timeoutMs)) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(m_process.hProcess, &code);
        return long(code);
    }

private:
    PROCESS_INFORMATION m_process {};
    bool m_started = false;
};

struct ShowCase
{
    const char *name;
    bool useShowWindow;
    WORD show;
    bool maximised;
    bool minimised;
};

class StartedAs : public PrefixTest, public testing::WithParamInterface<ShowCase>
{
};

const ShowCase showCases[] = {
    { "WithoutAShowCommand", false, 0, false, false },
    { "Normal", true, SW_SHOWNORMAL, false, false },
    { "Default", true, SW_SHOWDEFAULT, false, false },
    { "Maximised", true, SW_SHOWMAXIMIZED, true, false },
    { "MinimisedWithoutActivation", true, SW_SHOWMINNOACTIVE, false, true },
    { "MinimisedAnyOtherWay", true, SW_SHOWMINIMIZED, false, false },
    { "Hidden", true, SW_HIDE, false, false },
};

} // namespace

// Closing the window ends the program with exit code 0, whichever way it was shown.
TEST_P(StartedAs, ShowsTheWindowAsAskedAndEndsWithCode0WhenClosed)
{
    const ShowCase &c = GetParam();
    STARTUPINFOW startup {};
    if (c.useShowWindow) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = c.show;
    }
    const ProgramProcess program(Program, startup);
    ASSERT_TRUE(program.started());
    const HWND window = program.waitForWindow(L"TForm1");
    ASSERT_NE(window, nullptr) << "no window";
    Sleep(200);
    EXPECT_EQ(IsZoomed(window) != FALSE, c.maximised);
    EXPECT_EQ(IsIconic(window) != FALSE, c.minimised);

    // Opened maximised, the controls keep their places at the top left.
    const HWND tabs = findChild(window, WC_TABCONTROLW);
    ASSERT_NE(tabs, nullptr);
    RECT r {};
    GetWindowRect(tabs, &r);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT *>(&r), 2);
    if (!c.minimised) {
        EXPECT_EQ(r.left, 8);
        EXPECT_EQ(r.top, 8);
    }
    EXPECT_TRUE(IsFolder(L"c:\\Qorvane")) << "the folder is made at start";

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Program, StartedAs, testing::ValuesIn(showCases),
    [](const testing::TestParamInfo<ShowCase> &c) { return std::string(c.param.name); });

namespace {
class ProgramTest : public PrefixTest
{
};
} // namespace

// The title comes from the name the program was started under: a copy named otherwise, in a
// folder with spaces and Cyrillic letters, titles its error box by its own name.
TEST_F(ProgramTest, ErrorBoxIsTitledByTheExecutablesNameAndTheWindowGoesOn)
{
    const std::wstring folder = L"c:\\Мои программы";
    const std::wstring copy = folder + L"\\Сборник.Qorvane.EXE";
    CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(Program.c_str(), copy.c_str(), FALSE));
    ASSERT_TRUE(WriteWholeFile(L"c:\\Qorvane", "in the way"));

    const ProgramProcess program(copy, STARTUPINFOW {});
    ASSERT_TRUE(program.started());
    const HWND window = program.waitForWindow(L"TForm1");
    ASSERT_NE(window, nullptr);
    const HWND sheet = findChild(window, L"TTabSheet");
    const HWND button = findChild(sheet, L"Button", 1);
    ASSERT_NE(button, nullptr);
    PostMessageW(button, BM_CLICK, 0, 0);

    const HWND box = program.waitForWindow(L"#32770");
    ASSERT_NE(box, nullptr) << "no error box";
    wchar_t title[64] = {};
    GetWindowTextW(box, title, 64);
    EXPECT_STREQ(title, L"Сборник");
    EXPECT_FALSE(IsWindowEnabled(window));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 200 && !IsWindowEnabled(window); ++i)
        Sleep(20);
    EXPECT_TRUE(IsWindowEnabled(window)) << "the window stayed disabled";

    // After OK the window works again: with the folder free, the same button writes its file.
    RemoveTree(L"c:\\Qorvane");
    PostMessageW(button, BM_CLICK, 0, 0);
    const TDocumentEntry &entry = DocumentCatalogue.Row(2);
    const std::vector<std::string> lines = WaitForHandlerLines(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front(),
        HandlerLine(u"c:\\Qorvane\\" + std::u16string(entry.FileName),
            std::int64_t(EmbeddedBytes(entry.ResourceName).size())));

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.exitCode(), 0);
    RemoveTree(folder);
}

namespace {

// A resource's type or name: a number or a text.
struct ResourceId
{
    ULONG_PTR number = 0;
    std::wstring text;

    static ResourceId of(LPCWSTR id)
    {
        return IS_INTRESOURCE(id) ? ResourceId { ULONG_PTR(id), {} } : ResourceId { 0, id };
    }
    LPCWSTR get() const { return number ? MAKEINTRESOURCEW(number) : text.c_str(); }
};

struct Resource
{
    ResourceId type;
    ResourceId name;
    WORD language;
    std::vector<char> bytes;
};

struct Collected
{
    HMODULE module;
    std::vector<Resource> resources;
    ResourceId type;
    ResourceId name;
};

BOOL CALLBACK collectLanguage(
    HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR data)
{
    auto *collected = reinterpret_cast<Collected *>(data);
    const HRSRC found = FindResourceExW(module, type, name, language);
    const auto *bytes = static_cast<const char *>(LockResource(LoadResource(module, found)));
    collected->resources.push_back({ collected->type, collected->name, language,
        std::vector<char>(bytes, bytes + SizeofResource(module, found)) });
    return TRUE;
}

BOOL CALLBACK collectName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR data)
{
    reinterpret_cast<Collected *>(data)->name = ResourceId::of(name);
    EnumResourceLanguagesW(module, type, name, collectLanguage, data);
    return TRUE;
}

BOOL CALLBACK collectType(HMODULE module, LPWSTR type, LONG_PTR data)
{
    reinterpret_cast<Collected *>(data)->type = ResourceId::of(type);
    EnumResourceNamesW(module, type, collectName, data);
    return TRUE;
}

// A copy of the program that holds all its resources but the cover: Wine's resource updates can
// replace all of them, not take one away.
bool copyWithoutTheCover(const std::wstring &from, const std::wstring &to)
{
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
        return false;
    Collected collected { LoadLibraryExW(from.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), {}, {},
        {} };
    if (!collected.module)
        return false;
    EnumResourceTypesW(collected.module, collectType, reinterpret_cast<LONG_PTR>(&collected));
    FreeLibrary(collected.module);
    const HANDLE update = BeginUpdateResourceW(to.c_str(), TRUE);
    if (!update)
        return false;
    for (Resource &r : collected.resources) {
        if (r.type.number == ULONG_PTR(RT_RCDATA) && r.name.text == L"COVER")
            continue;
        UpdateResourceW(
            update, r.type.get(), r.name.get(), r.language, r.bytes.data(), DWORD(r.bytes.size()));
    }
    return EndUpdateResourceW(update, FALSE);
}

} // namespace

// A program whose cover is missing cannot build its window: the box says so, titled as ever,
// and the program ends with code 0 without showing a window.
TEST_F(ProgramTest, FailedStartShowsTheErrorAndEndsWithCode0)
{
    const std::wstring copy = L"c:\\qorvane.exe";
    ASSERT_TRUE(copyWithoutTheCover(Program, copy));
    const HMODULE check = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(FindResourceW(check, L"COVER", RT_RCDATA), nullptr);
    EXPECT_NE(FindResourceW(check, L"DOC1", L"FILE"), nullptr);
    FreeLibrary(check);

    const ProgramProcess program(copy, STARTUPINFOW {});
    ASSERT_TRUE(program.started());
    const HWND box = program.waitForWindow(L"#32770");
    ASSERT_NE(box, nullptr) << "no error box";
    wchar_t title[64] = {};
    GetWindowTextW(box, title, 64);
    EXPECT_STREQ(title, L"qorvane");
    EXPECT_NE(FindWindowExW(box, nullptr, L"Static", L"Resource COVER not found."), nullptr)
        << "another message";
    EXPECT_EQ(program.waitForWindow(L"TForm1", 200), nullptr) << "a window was shown";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(program.exitCode(), 0);
    DeleteFileW(copy.c_str());
}
