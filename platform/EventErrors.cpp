// SPDX-License-Identifier: MIT
#include "EventErrors.h"

namespace {
EventErrorSink currentSink = nullptr;
}

void SetEventErrorSink(EventErrorSink sink)
{
    currentSink = sink;
}

void ReportEventError(std::exception_ptr error)
{
    if (currentSink && error)
        currentSink(error);
}
