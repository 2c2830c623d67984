// SPDX-License-Identifier: MIT
#include "platform/TApplication.h"
#include "ui/TForm1.h"

#include <exception>

TForm1 *Form1 = nullptr;

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    // Whatever goes wrong before or while the window runs is shown, and the exit code is 0.
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
    return 0;
}
