// SPDX-License-Identifier: MIT
#pragma once

#include "core/Geometry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A path of the build machine as Wine shows it to Windows programs: drive Z: is its root.
std::wstring HostPath(const char *unixPath);

std::wstring WideOf(std::u16string_view text);
std::string Utf8(std::wstring_view text);

// Whole files; nothing when the file cannot be read.
std::optional<std::string> ReadWholeFile(const std::wstring &path);
bool WriteWholeFile(const std::wstring &path, std::string_view bytes);
bool IsFile(const std::wstring &path);
bool IsFolder(const std::wstring &path);
// Removes a file or a folder with everything in it, whatever their attributes.
void RemoveTree(const std::wstring &path);
// The names of the files and folders in a folder.
std::vector<std::wstring> Entries(const std::wstring &folder);

// The bytes of the resource embedded in the test program under this name and type.
std::string EmbeddedBytes(std::u16string_view name, std::u16string_view type = u"FILE");

// The handler registered for ".doc" in the test's Wine prefix (open-logger.exe) appends a line
// to its log at every start: the command line the shell gave it, a tab, what it found of the
// file ("N bytes", or "error E"), a tab, and the show command it was started with ("show N").
std::vector<std::string> HandlerLines();
// Empties the log, as at the start of each test.
void ClearHandlerLog();
// The log's lines once there are at least count of them, or what there is after the timeout.
std::vector<std::string> WaitForHandlerLines(std::size_t count, int timeoutMs = 20000);
// The line the handler writes when the shell opens this file of this size and asks it to show
// its window restored (SW_RESTORE).
std::string HandlerLine(std::u16string_view path, std::int64_t size);

// Each test starts without the extraction folder and with an empty handler log.
class PrefixTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// Another Windows program (share-holder.exe) holding a file open for this access (GENERIC_* and
// DELETE bits) with this share mode (FILE_SHARE_* bits) until the object goes.
class ShareHolder
{
public:
    explicit ShareHolder(
        const std::wstring &path, DWORD share = 0, DWORD access = GENERIC_READ | GENERIC_WRITE);
    ~ShareHolder();

    ShareHolder(const ShareHolder &) = delete;
    ShareHolder &operator=(const ShareHolder &) = delete;

    bool holding() const { return m_holding; }

private:
    PROCESS_INFORMATION m_process {};
    HANDLE m_input = nullptr;
    bool m_holding = false;
};

// What the test program asked of the file system and the shell while a spy was watching: it
// takes the place of the system's CreateFileW, WriteFile and CloseHandle in the program's import
// table, and of ShellExecuteW where the program looks it up (GetProcAddress), records each call
// and passes it on.
class FileCallSpy
{
public:
    struct Write
    {
        HANDLE file;
        const void *buffer;
        DWORD size;
    };
    // A request to the shell: the file, the show command, and how many handles of files opened
    // under that path were still open at that moment.
    struct ShellRequest
    {
        std::wstring file;
        INT show;
        int openHandles;
    };

    FileCallSpy();
    ~FileCallSpy();

    FileCallSpy(const FileCallSpy &) = delete;
    FileCallSpy &operator=(const FileCallSpy &) = delete;

    // The writes to files opened under this path.
    std::vector<Write> writesTo(const std::wstring &path) const;
    // How many handles of files opened under this path have not been closed.
    int openHandlesOf(const std::wstring &path) const;
    std::vector<ShellRequest> shellRequests() const;
};

// Wine gives every monitor the system's resolution. Once this is called, GetDpiForWindow, where
// the program looks it up, answers with this resolution for every window (0: the system's own
// answer), as on a monitor of another scale than the system's. The program keeps what it looked
// up: the first call must come before its first window, in a process of its own (as each test
// runs).
void AnswerWindowResolution(int pixelsPerInch);

// Dispatches the thread's messages as the program's loop does until there are none left, and
// goes on doing so for the given time.
void PumpMessages(int forMs = 30);
// Dispatches messages until the predicate holds; false after the timeout.
bool PumpUntil(const std::function<bool()> &predicate, int timeoutMs = 10000);

// A key as the keyboard sends it, with the modifiers held around it.
struct Key
{
    WORD code;
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool extended = false;
};
// Sends the key through the system's input queue (SendInput) to the window that has the focus,
// then dispatches what it caused.
void Type(const Key &key);

// The window's place in the client area of the window it lies in.
TBounds BoundsInParent(HWND window);

// The window's client area as the screen shows it, in 32-bit pixels (0x00RRGGBB), top row
// first.
struct Screenshot
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels.at(std::size_t(y) * width + x); }
};
Screenshot Capture(HWND window);
