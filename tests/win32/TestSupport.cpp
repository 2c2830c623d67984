// SPDX-License-Identifier: MIT
#include "TestSupport.h"

#include "platform/TApplication.h"
#include "platform/TResourceStream.h"
#include "platform/win32/NativeAccess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Gives the Windows tests their tools: file and text helpers, a fixture that empties the working
// folder, a child process that holds a file open, a spy on the program's file and shell calls, and
// message pumping, typing and screen capture. The open handler's log is the channel by which a
// test learns what was launched: it is cleared before a test and polled afterwards. The spy
// redirects the executable's import table to functions that note each call in one shared, locked
// record and pass it on to the system. Its constructor and destructor bracket the recording, so
// only one spy may live at a time.
constexpr const wchar_t *HandlerLog = L"C:\\testkit\\open-logger.log";
constexpr const wchar_t *HandlerProgram = L"C:\\testkit\\open-logger.exe";

using Clock = std::chrono::steady_clock;

} // namespace

// Relies on Wine's mapping of drive Z: to the Unix root: "/src/a" becomes "Z:\src\a". Each byte is
// widened on its own, so the path should be ASCII.
std::wstring HostPath(const char *unixPath)
{
    std::wstring path = L"Z:";
    for (const wchar_t c : WideOf(std::u16string(unixPath, unixPath + std::strlen(unixPath))))
        path += c == L'/' ? L'\\' : c;
    return path;
}

// wchar_t has 16 bits on Windows, so the units are copied one for one and surrogate pairs survive.
std::wstring WideOf(std::u16string_view text)
{
    return std::wstring(text.begin(), text.end());
}

std::string Utf8(std::wstring_view text)
{
    // The first call only measures. It gives 0 for empty text, and the second call is then
    // skipped.
    const int size = WideCharToMultiByte(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
            size, nullptr, nullptr);
    return utf8;
}

// Nothing means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> ReadWholeFile(const std::wstring &path)
{
    // Sharing everything lets a test read a file that another handle still has open, provided that
    // handle shares reading.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// Replaces any former contents. True only if every byte was stored and the handle closed well.
bool WriteWholeFile(const std::wstring &path, std::string_view bytes)
{
    const HANDLE file = CreateFileW(
        path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok
        = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // CloseHandle comes first so that a failed write cannot skip it.
    return CloseHandle(file) && ok && written == bytes.size();
}

bool IsFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // The failure value has all bits set, the directory bit among them, so it must be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A missing folder and an empty one both give an empty list; the order is whatever the file system
// returns.
std::vector<std::wstring> Entries(const std::wstring &folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found {};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        // Following either of these would send RemoveTree round in circles or up out of its
        // folder.
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// Deletes children before their folder, since RemoveDirectoryW takes only an empty one. Failures
// are not reported; callers that care must look afterwards, as SetUp does.
void RemoveTree(const std::wstring &path)
{
    // A read-only file could not be deleted otherwise.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (IsFolder(path)) {
        for (const std::wstring &name : Entries(path))
            RemoveTree(path + L"\\" + name);
        RemoveDirectoryW(path.c_str());
    } else {
        DeleteFileW(path.c_str());
    }
}

// Copies the bytes, so the result does not depend on the stream's lifetime.
std::string EmbeddedBytes(std::u16string_view name, std::u16string_view type)
{
    const TResourceStream stream(name, type);
    return std::string(stream.Memory(), static_cast<std::size_t>(stream.Size()));
}

// Reads the whole log afresh and returns only lines already ended: "a\nb" gives just "a". No log
// gives no lines.
std::vector<std::string> HandlerLines()
{
    std::vector<std::string> lines;
    const std::string log = ReadWholeFile(HandlerLog).value_or(std::string());
    std::size_t start = 0;
    while (start < log.size()) {
        const std::size_t end = log.find('\n', start);
        if (end == std::string::npos)
            break; // a line still being written
        lines.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void ClearHandlerLog()
{
    DeleteFileW(HandlerLog);
}

// Returns as soon as count lines are there, possibly with more; at the deadline it returns what it
// has. A test that expects silence therefore waits the full time.
std::vector<std::string> WaitForHandlerLines(std::size_t count, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<std::string> lines = HandlerLines();
    while (lines.size() < count && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        lines = HandlerLines();
    }
    return lines;
}

// Must match the logger's line to the character: quoted program, quoted path, a tab, the size, a
// tab and the show command, which for SW_RESTORE is 9.
std::string HandlerLine(std::u16string_view path, std::int64_t size)
{
    return "\"" + Utf8(HandlerProgram) + "\" \"" + Utf8(WideOf(path)) + "\"\t"
        + std::to_string(size) + " bytes\tshow " + std::to_string(SW_RESTORE);
}

void PrefixTest::SetUp()
{
    RemoveTree(L"c:\\Qorvane");
    ClearHandlerLog();
    ASSERT_FALSE(IsFolder(L"c:\\Qorvane"));
}

void PrefixTest::TearDown()
{
    RemoveTree(L"c:\\Qorvane");
}

ShareHolder::ShareHolder(const std::wstring &path, DWORD share, DWORD access)
{
    SECURITY_ATTRIBUTES inherit { sizeof inherit, nullptr, TRUE };
    HANDLE inputRead = nullptr;
    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    if (!CreatePipe(&inputRead, &m_input, &inherit, 0))
        return;
    if (!CreatePipe(&outputRead, &outputWrite, &inherit, 0)) {
        CloseHandle(inputRead);
        return;
    }
    // Only the child's ends are inherited.
    SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputRead;
    startup.hStdOutput = outputWrite;
    startup.hStdError = outputWrite;
    std::wstring commandLine = L"\"" + HostPath(QORVANE_SHARE_HOLDER) + L"\" \"" + path + L"\" "
        + std::to_wstring(share) + L" " + std::to_wstring(access);
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &m_process);
    CloseHandle(inputRead);
    CloseHandle(outputWrite);
    if (started) {
        // It says "holding" once it has the file, or ends.
        char said[16] = {};
        DWORD read = 0;
        m_holding = ReadFile(outputRead, said, sizeof said - 1, &read, nullptr)
            && std::string_view(said, read).starts_with("holding");
    }
    CloseHandle(outputRead);
}

// Closing the input comes before the wait, as the end of input is the only signal the child gets
// from here. The wait is limited to 10 seconds so that a stuck child cannot hang the tests.
ShareHolder::~ShareHolder()
{
    if (m_input)
        CloseHandle(m_input);
    if (m_process.hProcess) {
        WaitForSingleObject(m_process.hProcess, 10000);
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
    }
}

namespace {

// The spy's records and the system's functions it passes the calls on to.
struct SpyRecords
{
    // Guards everything below. It is not recursive, so a function that holds it must not reach
    // another that takes it.
    std::mutex lock;
    bool watching = false;
    // Entries stay after the handle is closed, so writes can still be matched to a path.
    std::vector<std::pair<HANDLE, std::wstring>> opened;
    // Handles of every kind passed to CloseHandle, not just files.
    std::vector<HANDLE> closed;
    std::vector<FileCallSpy::Write> writes;
    std::vector<FileCallSpy::ShellRequest> shellRequests;

    // Called with the lock held.
    int openHandlesOf(const std::wstring &path) const
    {
        // Compares the path as it was passed to CreateFileW, without regard to case; another
        // spelling of the same file does not match. Two opens and one close of different handles
        // give 1.
        int open = 0;
        for (const auto &[handle, name] : opened) {
            if (lstrcmpiW(name.c_str(), path.c_str()) == 0
                && std::find(closed.begin(), closed.end(), handle) == closed.end())
                ++open;
        }
        return open;
    }
};

SpyRecords &records()
{
    // One record for the process, because the replacement functions are plain functions with no
    // object to carry it.
    static SpyRecords spy;
    return spy;
}

using CreateFileWFunction = decltype(&CreateFileW);
using WriteFileFunction = decltype(&WriteFile);
using CloseHandleFunction = decltype(&CloseHandle);
CreateFileWFunction systemCreateFileW = nullptr;
WriteFileFunction systemWriteFile = nullptr;
CloseHandleFunction systemCloseHandle = nullptr;
using GetProcAddressFunction = decltype(&GetProcAddress);
GetProcAddressFunction systemGetProcAddress = nullptr;
using ShellExecuteWFunction = HINSTANCE(WINAPI *)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
// Kept once found: the program may keep the spy's function after the spy has gone.
ShellExecuteWFunction systemShellExecuteW = nullptr;

HANDLE WINAPI spyCreateFileW(LPCWSTR name, DWORD access, DWORD share,
    LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags, HANDLE templateFile)
{
    const HANDLE file
        = systemCreateFileW(name, access, share, security, disposition, flags, templateFile);
    SpyRecords &spy = records();
    const std::lock_guard<std::mutex> guard(spy.lock);
    // Failed opens leave no record, so only real handles are counted as open.
    if (spy.watching && file != INVALID_HANDLE_VALUE)
        spy.opened.emplace_back(file, name);
    return file;
}

// Notes the request before it is carried out, so a write that fails or falls short counts too. The
// buffer is kept as an address, not copied.
BOOL WINAPI spyWriteFile(
    HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    {
        SpyRecords &spy = records();
        const std::lock_guard<std::mutex> guard(spy.lock);
        if (spy.watching)
            spy.writes.push_back({ file, buffer, size });
    }
    return systemWriteFile(file, buffer, size, written, overlapped);
}

// Noted before the handle is really closed, since the system may hand the same value to another
// thread at once afterwards. The inner block frees the lock before the call is passed on.
BOOL WINAPI spyCloseHandle(HANDLE handle)
{
    {
        SpyRecords &spy = records();
        const std::lock_guard<std::mutex> guard(spy.lock);
        if (spy.watching)
            spy.closed.push_back(handle);
    }
    return systemCloseHandle(handle);
}

// Also counts the handles still open on the file at the moment of the request, which shows whether
// the program closed it before asking the shell.
HINSTANCE WINAPI spyShellExecuteW(
    HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show)
{
    {
        SpyRecords &spy = records();
        const std::lock_guard<std::mutex> guard(spy.lock);
        if (spy.watching)
            spy.shellRequests.push_back(
                { file ? file : L"", show, spy.openHandlesOf(file ? file : L"") });
    }
    return systemShellExecuteW(owner, verb, file, parameters, folder, show);
}

// What a lookup found, or, when it is the function wanted, the replacement, with the system's
// own kept in system.
template<typename Function>
FARPROC replacedIfWanted(
    FARPROC found, LPCSTR name, const char *wanted, Function &system, Function replacement)
{
    if (found == nullptr || IS_INTRESOURCE(name) || std::strcmp(name, wanted) != 0)
        return found;
    system = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(replacement));
}

FARPROC WINAPI spyGetProcAddress(HMODULE module, LPCSTR name)
{
    return replacedIfWanted(systemGetProcAddress(module, name), name, "ShellExecuteW",
        systemShellExecuteW, &spyShellExecuteW);
}

// Points the program's import of the function at replacement; the entry's former target.
void *patchImport(const char *function, void *replacement)
{
    // The module handle is the image's base; the offsets in its headers are relative to it.
    auto *base = reinterpret_cast<unsigned char *>(GetModuleHandleW(nullptr));
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &directory
        = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto *import
         = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + directory.VirtualAddress);
         import->Name != 0; ++import) {
        // Go on to the next descriptor; the list ends at one whose Name is 0.
        if (lstrcmpiA(reinterpret_cast<const char *>(base + import->Name), "KERNEL32.dll") != 0)
            continue;
        // Two parallel tables: this one keeps the function names, while the loader has filled the
        // other with addresses. Stepping both together pairs each name with its address.
        const auto *names
            = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + import->OriginalFirstThunk);
        auto *entries = reinterpret_cast<IMAGE_THUNK_DATA *>(base + import->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++entries) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto *byName
                = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) != 0)
                continue;
            DWORD protection = 0;
            // The table may lie in read-only pages; the protection found here is put back after
            // the change.
            VirtualProtect(
                &entries->u1.Function, sizeof entries->u1.Function, PAGE_READWRITE, &protection);
            void *previous = reinterpret_cast<void *>(entries->u1.Function);
            // Affects only calls this executable makes through its import table, not those made
            // inside other modules.
            entries->u1.Function = reinterpret_cast<decltype(entries->u1.Function)>(replacement);
            VirtualProtect(
                &entries->u1.Function, sizeof entries->u1.Function, protection, &protection);
            return previous;
        }
    }
    // Null when the executable does not import the function by name from KERNEL32.dll.
    return nullptr;
}

template<typename Function> Function patched(const char *name, Function replacement)
{
    return reinterpret_cast<Function>(patchImport(name, reinterpret_cast<void *>(replacement)));
}

} // namespace

// A second spy alive at once would save the spy functions as the system's, and each would then
// call itself without end.
FileCallSpy::FileCallSpy()
{
    SpyRecords &spy = records();
    {
        const std::lock_guard<std::mutex> guard(spy.lock);
        spy.opened.clear();
        spy.closed.clear();
        spy.writes.clear();
        spy.shellRequests.clear();
    }
    // The helpers above use the same imports, so what ReadWholeFile and WriteWholeFile do is
    // recorded too while a spy lives.
    systemCreateFileW = patched("CreateFileW", &spyCreateFileW);
    systemWriteFile = patched("WriteFile", &spyWriteFile);
    systemCloseHandle = patched("CloseHandle", &spyCloseHandle);
    systemGetProcAddress = patched("GetProcAddress", &spyGetProcAddress);
    const std::lock_guard<std::mutex> guard(spy.lock);
    // Recording starts only if all four imports were replaced; otherwise the records stay empty.
    spy.watching
        = systemCreateFileW && systemWriteFile && systemCloseHandle && systemGetProcAddress;
}

FileCallSpy::~FileCallSpy()
{
    {
        SpyRecords &spy = records();
        const std::lock_guard<std::mutex> guard(spy.lock);
        spy.watching = false;
    }
    // The saved addresses stay set, so a call still inside a spy function can be passed on.
    patched("CreateFileW", systemCreateFileW);
    patched("WriteFile", systemWriteFile);
    patched("CloseHandle", systemCloseHandle);
    patched("GetProcAddress", systemGetProcAddress);
}

std::vector<FileCallSpy::Write> FileCallSpy::writesTo(const std::wstring &path) const
{
    SpyRecords &spy = records();
    const std::lock_guard<std::mutex> guard(spy.lock);
    std::vector<Write> found;
    for (const Write &write : spy.writes) {
        for (const auto &[handle, name] : spy.opened) {
            if (handle == write.file && lstrcmpiW(name.c_str(), path.c_str()) == 0) {
                found.push_back(write);
                // One match is enough; without the break, a handle value recorded twice for this
                // path would count the write twice.
                break;
            }
        }
    }
    return found;
}

int FileCallSpy::openHandlesOf(const std::wstring &path) const
{
    SpyRecords &spy = records();
    const std::lock_guard<std::mutex> guard(spy.lock);
    return spy.openHandlesOf(path);
}

// Returns a copy made under the lock, which later calls cannot change.
std::vector<FileCallSpy::ShellRequest> FileCallSpy::shellRequests() const
{
    SpyRecords &spy = records();
    const std::lock_guard<std::mutex> guard(spy.lock);
    return spy.shellRequests;
}

namespace {

using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
GetDpiForWindowFunction systemGetDpiForWindow = nullptr;
GetProcAddressFunction lookupBeforeStandIn = nullptr;
std::atomic<int> answeredResolution = 0;

UINT WINAPI standInGetDpiForWindow(HWND window)
{
    const int pixelsPerInch = answeredResolution;
    return pixelsPerInch > 0 ? static_cast<UINT>(pixelsPerInch) : systemGetDpiForWindow(window);
}

FARPROC WINAPI standInGetProcAddress(HMODULE module, LPCSTR name)
{
    return replacedIfWanted(lookupBeforeStandIn(module, name), name, "GetDpiForWindow",
        systemGetDpiForWindow, &standInGetDpiForWindow);
}

} // namespace

void AnswerWindowResolution(int pixelsPerInch)
{
    if (!lookupBeforeStandIn)
        lookupBeforeStandIn = patched("GetProcAddress", &standInGetProcAddress);
    answeredResolution = pixelsPerInch;
}

void PumpMessages(int forMs)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(forMs);
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ProcessMessage(message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (Clock::now() < until);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        ProcessMessage(message);
}

// Tests the condition before the clock: one that already holds pumps nothing, and one that comes
// true in the last round still counts.
bool PumpUntil(const std::function<bool()> &predicate, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!predicate()) {
        if (Clock::now() > deadline)
            return false;
        PumpMessages(10);
    }
    return true;
}

namespace {

INPUT keyInput(WORD code, bool up, bool extended = false)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

} // namespace

// Presses Shift, Control and Alt as asked, then the key, and releases in reverse. Control+Shift+X
// gives six events: Shift down, Control down, X down, X up, Control up, Shift up.
void Type(const Key &key)
{
    std::vector<INPUT> inputs;
    const std::pair<bool, WORD> modifiers[]
        = { { key.shift, VK_SHIFT }, { key.control, VK_CONTROL }, { key.alt, VK_MENU } };
    for (const auto &[held, code] : modifiers) {
        if (held)
            inputs.push_back(keyInput(code, false));
    }
    inputs.push_back(keyInput(key.code, false, key.extended));
    inputs.push_back(keyInput(key.code, true, key.extended));
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier) {
        if (modifier->first)
            inputs.push_back(keyInput(modifier->second, true));
    }
    // Sent as one batch, so no other input falls between the events. They go to whichever window
    // has the keyboard focus.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpMessages(60);
}

TBounds BoundsInParent(HWND window)
{
    RECT r {};
    GetWindowRect(window, &r);
    // The rectangle is mapped as two points from the screen to the parent's client area: a left
    // edge at 310 under an origin of 300 becomes 10.
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT *>(&r), 2);
    return { r.left, r.top, r.right - r.left, r.bottom - r.top };
}

// Copies the client area from the screen. If no bitmap can be made, the result has its width and
// height but no pixels.
Screenshot Capture(HWND window)
{
    Screenshot shot;
    RECT client {};
    GetClientRect(window, &client);
    shot.width = client.right;
    shot.height = client.bottom;
    const HDC source = GetDC(window);
    const HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shot.width;
    // A negative height puts the top row first, so the pixel at x, y is at y * width + x.
    info.bmiHeader.biHeight = -shot.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    const HBITMAP target = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (target && bits) {
        const HGDIOBJ previous = SelectObject(memory, target);
        BitBlt(memory, 0, 0, shot.width, shot.height, source, 0, 0, SRCCOPY);
        // GDI may still hold the copy in its queue; it must be finished before the bits are read
        // directly.
        GdiFlush();
        const auto *pixels = static_cast<const std::uint32_t *>(bits);
        shot.pixels.assign(pixels, pixels + std::size_t(shot.width) * shot.height);
        // The top byte carries no colour and may hold anything, so it is cleared to make pixels
        // comparable.
        for (std::uint32_t &pixel : shot.pixels)
            pixel &= 0x00FFFFFF;
        // A bitmap cannot be deleted while it is selected into a device context.
        SelectObject(memory, previous);
        DeleteObject(target);
    }
    DeleteDC(memory);
    ReleaseDC(window, source);
    return shot;
}
