// SPDX-License-Identifier: MIT
// One press of a button under Windows, ExtractAndOpen on a document of the size of the
// collection's largest, against its floor: the same bytes written with one WriteFile from where
// the executable holds them, into a file of the same folder. As in the Linux press bench, the
// press ends with the request to open the file, which is taken in place of the shell. In turn,
// each sample timed with QueryPerformanceCounter and printed one a line for a harness to report
// (bench/WinePressBench.cpp in the Linux build): the press ("press SECONDS"), the floor ("floor
// SECONDS"), the press with the request going to the shell for real ("shellpress SECONDS"), and
// the shell's request alone ("shell SECONDS"). With --button, which needs a display for its
// windows, it times the press called directly ("directpress SECONDS") against the same press
// through the program's own button, from its parent's window procedure on to the control's
// handler ("buttonpress SECONDS").
//
//   qorvane_bench_press_win32.exe [--button] [ROUNDS]

#include "documents/ExtractAndOpen.h"
#include "platform/EventErrors.h"
#include "platform/ShellExecute.h"
#include "platform/ShellExecuteHandler.h"
#include "platform/TButton.h"
#include "platform/TForm.h"
#include "platform/TResourceStream.h"
#include "platform/win32/NativeAccess.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace {

// The size of the collection's largest document; the bench's own stand-in has exactly this size.
constexpr std::int64_t DocumentSize = 3161088;

// A real file name of the collection, so that building the path costs what it costs in the
// program.
constexpr TDocumentEntry BenchEntry { u"Bench", u"BENCH3M", DocumentCatalogue.Row(1).FileName };

double now()
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart);
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / frequency;
}

bool press()
{
    try {
        ExtractAndOpen(BenchEntry, 0);
        return true;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "the press failed: %s\n", error.what());
        return false;
    }
}

bool handlerFailed = false;

// The press called directly and through a button of the program's own, on a form made and never
// shown: its parent hears of the click as it does of a real one, and the control behind the
// button's window takes it from there.
int timeButtonPresses(int rounds)
{
    long long requests = 0;
    SetShellExecuteHandler([&requests](TWindowHandle, std::u16string_view) { ++requests; });
    TForm form(u"BenchForm");
    auto *button = new TButton(&form, u"Bench");
    button->SetOnClick([] { ExtractAndOpen(BenchEntry, 0); });
    form.MakeWindow();
    SetEventErrorSink([](std::exception_ptr) { handlerFailed = true; });
    const auto buttonPress = [&] {
        handlerFailed = false;
        SendMessageW(WindowOf(&form), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
            reinterpret_cast<LPARAM>(WindowOf(button)));
        return !handlerFailed;
    };
    const auto timedButtonPress = [&] {
        const double start = now();
        const bool done = buttonPress();
        std::printf("buttonpress %.9f\n", now() - start);
        return done;
    };
    const auto timedPress = [] {
        const double start = now();
        const bool done = press();
        std::printf("directpress %.9f\n", now() - start);
        return done;
    };
    // One of each first, untimed.
    bool done = press() && buttonPress();
    for (int round = 0; done && round < rounds; ++round)
        done = round % 2 == 0 ? timedPress() && timedButtonPress()
                              : timedButtonPress() && timedPress();
    SetEventErrorSink(nullptr);
    SetShellExecuteHandler({});
    if (done && requests != 2LL * rounds + 2) {
        std::fprintf(
            stderr, "the opener was asked %lld times in %d presses\n", requests, 2 * rounds + 2);
        return 1;
    }
    return done ? 0 : 1;
}

bool rawWrite(const TResourceStream &document)
{
    const HANDLE file = CreateFileW(L"c:\\Qorvane\\floor.bin", GENERIC_READ | GENERIC_WRITE, 0,
        nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, document.Memory(), DWORD(document.Size()), &written, nullptr);
    return CloseHandle(file) && ok && written == DWORD(document.Size());
}

} // namespace

int main(int argc, char *argv[])
{
    const bool button = argc > 1 && std::strcmp(argv[1], "--button") == 0;
    const int first = button ? 2 : 1;
    const int rounds = argc > first ? std::atoi(argv[first]) : 200;
    if (button)
        return timeButtonPresses(rounds);
    const TResourceStream document(BenchEntry.ResourceName, u"FILE");
    if (document.Size() != DocumentSize) {
        std::fprintf(stderr, "the bench document has %lld bytes, not %lld\n",
            static_cast<long long>(document.Size()), static_cast<long long>(DocumentSize));
        return 1;
    }
    long long requests = 0;
    const auto takeTheRequest = [&requests](TWindowHandle, std::u16string_view) { ++requests; };
    // One of each first: the folder, the shell's first use, the file system's first touch.
    if (!press() || !rawWrite(document))
        return 1;
    const auto timedPress = [&] {
        SetShellExecuteHandler(takeTheRequest);
        const double start = now();
        const bool done = press();
        std::printf("press %.9f\n", now() - start);
        SetShellExecuteHandler({});
        return done;
    };
    const auto timedFloor = [&] {
        const double start = now();
        const bool done = rawWrite(document);
        std::printf("floor %.9f\n", now() - start);
        return done;
    };
    for (int round = 0; round < rounds; ++round) {
        // Each goes first in every other round, so that neither always finds the other's
        // 3 MB still on its way to the disk.
        if (!(round % 2 == 0 ? timedPress() && timedFloor() : timedFloor() && timedPress()))
            return 1;
        double start = now();
        if (!press())
            return 1;
        std::printf("shellpress %.9f\n", now() - start);
        start = now();
        ShellExecute(0, TargetPath(BenchEntry));
        std::printf("shell %.9f\n", now() - start);
    }
    if (requests != rounds) {
        std::fprintf(stderr, "the opener was asked %lld times in %d presses\n", requests, rounds);
        return 1;
    }
    return 0;
}
