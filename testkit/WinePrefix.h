// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A Wine prefix of the caller's own, for running Windows programs from a Linux test or benchmark:
// a fresh copy of the build's template (testkit/wine-prefix makes it once), whose server runs
// until the object goes, which ends everything of the prefix and removes it. In the template,
// open-logger.exe is the handler of ".doc" files; windows are drawn by Wine with their frames.
class WinePrefix
{
public:
    // script is testkit/wine-prefix; display the X server the prefix's windows go to;
    // pixelsPerInch, unless 0, the screen resolution its programs see.
    WinePrefix(const std::string &script, const std::string &templatePath,
        const std::string &openLogger, const std::string &path, const std::string &display,
        int pixelsPerInch = 0);
    ~WinePrefix();

    WinePrefix(const WinePrefix &) = delete;
    WinePrefix &operator=(const WinePrefix &) = delete;

    bool ready() const { return m_ready; }
    // The prefix's drive C: as a Linux folder.
    std::string driveC() const { return m_path + "/drive_c"; }
    // The handler's log, one line for each file the shell asked it to open.
    std::string handlerLog() const { return driveC() + "/testkit/open-logger.log"; }
    // What a Windows program of this prefix runs with.
    const std::vector<std::string> &environment() const { return m_environment; }

    // Starts a Windows program under Wine; the pid of its wine process, or -1.
    pid_t start(const std::vector<std::string> &arguments) const;
    // Runs a Windows program to its end; its exit code, and its standard output in output.
    int run(const std::vector<std::string> &arguments, std::string *output,
        int timeoutMs = 60000) const;

private:
    std::string m_script;
    std::string m_path;
    std::vector<std::string> m_environment;
    bool m_ready = false;
};

// A Windows program of a prefix holding a file with share mode 0 (share-holder.exe), until the
// object goes and closes the program's standard input.
class WineFileHolder
{
public:
    WineFileHolder(
        const WinePrefix &prefix, const std::string &shareHolder, const std::string &windowsPath);
    ~WineFileHolder();

    WineFileHolder(const WineFileHolder &) = delete;
    WineFileHolder &operator=(const WineFileHolder &) = delete;

    bool holding() const { return m_holding; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    bool m_holding = false;
};
