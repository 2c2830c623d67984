// SPDX-License-Identifier: MIT
#include "app/TApplication.h"
#include "platform/Exception.h"
#include "ui/TForm1.h"

#include <cstdio>

TForm1 *Form1 = nullptr;

int main(int argc, char *argv[])
{
    // Without a display Qt would abort; the program never starts, so this exit alone is not 0.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("qorvane: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are "
                   "unset)\n",
            stderr);
        return 1;
    }

    TApplication application(argc, argv);
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception &e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception(QString()));
    }
    return 0;
}
