// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The environment the user started the program with, taken before Qt or the program set any
// variable of their own: what the applications it starts get, with their launch's own
// variables added.
class StartEnvironment
{
public:
    // "NAME=value" entries, without the variables that named the program's own start.
    static const std::vector<std::string> &Entries();
};
