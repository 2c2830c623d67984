// SPDX-License-Identifier: MIT
#include "StartEnvironment.h"

#include <string_view>

extern char **environ;

namespace {

std::vector<std::string> capture()
{
    std::vector<std::string> entries;
    for (char **entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        // The tokens of the program's own start: the display server takes each only once.
        if (text.starts_with("DESKTOP_STARTUP_ID=") || text.starts_with("XDG_ACTIVATION_TOKEN="))
            continue;
        entries.emplace_back(text);
    }
    return entries;
}

// Taken while the program's static objects are made, before main runs.
const std::vector<std::string> startEntries = capture();

} // namespace

const std::vector<std::string> &StartEnvironment::Entries()
{
    return startEntries;
}
