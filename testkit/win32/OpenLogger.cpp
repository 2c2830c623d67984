// SPDX-License-Identifier: MIT
// Stands in for the application a test registers as the handler of a file type. Each start
// appends one line, as UTF-8, to the file beside the program (the program's own path with ".log"
// in place of ".exe"): its whole command line, a tab, what it found of the file named by its
// last argument: "N bytes", or "error E" when it could not open the file for reading while others
// may read and write it too (32 while another program holds it with share mode 0), a tab, and
// how it was asked to show its window: "show N" (SW_RESTORE is 9), "show unset". That log
// needs nothing from whoever starts the program (environment, working folder), so the line
// arrives however the shell starts it. A GUI program, so that no console is opened for it.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <string>

namespace {

std::wstring logPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length
            = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::wstring::size_type dot = path.find_last_of(L'.');
    const std::wstring::size_type slash = path.find_last_of(L"\\/");
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
        path.resize(dot);
    return path + L".log";
}

std::string toUtf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string utf8(static_cast<std::string::size_type>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<std::string::size_type>(size - 1));
    return utf8;
}

// What the program finds of the file it was asked to open.
std::string fileFound()
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 2)
        return "no file";
    const HANDLE file = CreateFileW(arguments[count - 1], GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    LocalFree(arguments);
    if (file == INVALID_HANDLE_VALUE)
        return "error " + std::to_string(GetLastError());
    LARGE_INTEGER size {};
    GetFileSizeEx(file, &size);
    CloseHandle(file);
    return std::to_string(size.QuadPart) + " bytes";
}

// The show command its starter handed over, as ShellExecute passes its own on.
std::string showCommand()
{
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW))
        return "show unset";
    return "show " + std::to_string(startup.wShowWindow);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::wstring path = logPath();
    if (path.empty())
        return 1;
    const std::string line
        = toUtf8(GetCommandLineW()) + '\t' + fileFound() + '\t' + showCommand() + '\n';
    // Appending in one write keeps the lines of handlers started together whole.
    const HANDLE log = CreateFileW(path.c_str(), FILE_APPEND_DATA,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return 2;
    DWORD written = 0;
    const BOOL ok = WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(log);
    return ok && written == line.size() ? 0 : 3;
}
