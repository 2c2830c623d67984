// SPDX-License-Identifier: MIT
#pragma once

// What both platforms' application tests start from: an application object made as the program
// makes its own, and the forms they hand it.

#include "core/Exception.h"
#include "platform/TApplication.h"
#include "platform/TButton.h"
#include "platform/TForm.h"

#include <gtest/gtest.h>

// The application object of one test, over the platform's own fixture (Base). On Linux it uses
// the QApplication the test main made, as TApplication is meant to in tests.
template<typename Base = testing::Test> class ApplicationFixture : public Base
{
protected:
    int argc = 1;
    char name[14] = "qorvane_tests";
    char *argv[2] = { name, nullptr };
    TApplication application { argc, argv };
};

// A form whose construction fails on request, as the main window's does when its resources are
// missing; it has a control by then, which must go with it.
class FailingForm : public TForm
{
public:
    FailingForm()
        : TForm(u"FailingForm")
    {
        new TButton(this, u"Button");
        if (failNext)
            throw EResNotFound(u"COVER");
    }

    static inline bool failNext = true;
};

class PlainForm : public TForm
{
public:
    PlainForm()
        : TForm(u"PlainForm")
    { }
};
