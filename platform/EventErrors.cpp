// SPDX-License-Identifier: MIT
#include "EventErrors.h"

namespace {
// Exceptions that escape an event handler are caught here and passed to one process-wide sink,
// null until set.
EventErrorSink currentSink = nullptr;
}

void SetEventErrorSink(EventErrorSink sink)
{
    currentSink = sink;
}

void RunEventHandler(const std::function<void()> &handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (...) {
        // The pointer shares ownership of the exception, so it outlives this block if the sink
        // keeps it.
        ReportEventError(std::current_exception());
    }
}

void ReportEventError(std::exception_ptr error)
{
    if (currentSink && error)
        currentSink(error);
}
