// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <csignal>
#include <string>
#include <vector>

// Starts a program (looked up on PATH when the name has no "/"), with the given environment, or
// the test's own when none is given; its output goes to /dev/null unless keepOutput is set.
// Returns the child's pid, or -1 when it could not be started.
pid_t SpawnProgram(const std::vector<std::string> &arguments,
    const std::vector<std::string> *environment = nullptr, bool keepOutput = false);

// Starts a program whose standard input and output are pipes of this process's: *input is the
// end that writes to its input, *output the end that reads from its output; its errors go to
// /dev/null. Returns the child's pid, or -1 with both ends -1 when it could not be started.
pid_t SpawnConnected(const std::vector<std::string> &arguments,
    const std::vector<std::string> *environment, int *input, int *output);

// Starts a program that writes one line to its descriptor 3 once it is ready (Xvfb's
// -displayfd, dbus-daemon's --print-address), and waits for that line. Returns it without its
// line feed; empty, with *pid -1, when the program could not be started or said nothing. With
// quiet, the program's standard error goes to /dev/null.
std::string SpawnReporting(
    const std::vector<std::string> &arguments, pid_t *pid, bool quiet = false);

// Sends the child the signal and reaps it; one that has not ended after five seconds is killed.
// Xvfb and Wine's server clean up after themselves on SIGTERM; a killed one leaves its lock
// files behind for the next to race over.
void StopChild(pid_t pid, int signal = SIGKILL);

// Runs a program to its end (killed after timeoutMs) and returns its exit code, -1 when it could
// not be run or did not end by itself; its standard output goes into output, its errors to
// /dev/null.
int RunProgram(const std::vector<std::string> &arguments,
    const std::vector<std::string> *environment, std::string *output, int timeoutMs = 60000);

// Waits up to timeoutMs for the child to end; its exit code, or -1 when it did not end or ended
// by a signal.
int WaitForExit(pid_t pid, int timeoutMs);

// Makes this process the reaper of its orphaned descendants: a program that one of its children
// started detached (the desktop's opener, a bus's services) becomes a child of this process once
// its parent is gone, instead of a child of init. Returns whether the system allowed it.
bool AdoptOrphans();

// Ends every process descended from this one that is still there: SIGTERM, then SIGKILL for any
// that has not ended after a second, and reaps them. Those that became orphans before
// AdoptOrphans was called are out of its reach.
void EndDescendants();
