// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <functional>

// Neither toolkit lets an exception travel through its event dispatch, so the controls that
// call the program's handlers catch what escapes them and hand it here. The application object
// installs itself as the sink; without one, the error is dropped.
using EventErrorSink = void (*)(std::exception_ptr error);

void SetEventErrorSink(EventErrorSink sink);
void ReportEventError(std::exception_ptr error);

// Runs one of the program's event handlers, if there is one, and reports what escapes it.
void RunEventHandler(const std::function<void()> &handler);
