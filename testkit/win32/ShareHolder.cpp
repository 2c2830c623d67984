// SPDX-License-Identifier: MIT
// share-holder PATH [SHARE [ACCESS]]: opens PATH with share mode SHARE (the FILE_SHARE_* bits as a
// number, 0 when not given) for ACCESS (the GENERIC_* and DELETE bits as a number, reading and
// writing when not given), as another program holding the file would,
// says "holding" on standard output and keeps the file until its standard input ends (the caller
// closes its end, or dies) or it is killed. Standard input must be a pipe: with /dev/null it
// would let go at once.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

void writeTo(DWORD stream, const std::string &text)
{
    DWORD written = 0;
    WriteFile(
        GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2 || argc > 4) {
        writeTo(STD_ERROR_HANDLE, "usage: share-holder PATH [SHARE [ACCESS]]\n");
        return 2;
    }
    const DWORD share = argc >= 3 ? std::wcstoul(argv[2], nullptr, 10) : 0;
    const DWORD access
        = argc == 4 ? std::wcstoul(argv[3], nullptr, 10) : GENERIC_READ | GENERIC_WRITE;
    const HANDLE file = CreateFileW(
        argv[1], access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        writeTo(STD_ERROR_HANDLE,
            "share-holder: cannot open the file, error " + std::to_string(error) + '\n');
        return 1;
    }
    writeTo(STD_OUTPUT_HANDLE, "holding\n");

    char buffer[256];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr)
        && read > 0) { }
    CloseHandle(file);
    return 0;
}
