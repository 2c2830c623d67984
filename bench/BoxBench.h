// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

// What message boxes keep in memory: a bench of two subjects, the program and its floor, each
// showing many boxes in a process of its own on an X server of the bench's own, HOME a folder
// of its own. Each reads its VmRSS and glibc's heap in use after the first boxes and after the
// last; the bench compares the growth between the two.
class BoxBench
{
public:
    // Shows one box and returns once it has been answered and is gone. Every message box is
    // answered once the X server has it exposed, as a user would: its button that is not an
    // action (OK, Close) is pressed.
    using ShowOne = std::function<void()>;
    // A subject in its own process: makes its application and window, then hands showBoxes the
    // way to show one box, which shows all of them; returns the process's exit status.
    using Subject
        = std::function<int(int argc, char **argv, const std::function<int(const ShowOne &)> &)>;

    // name names the benchmarks (name/floor, name/program) and kind the boxes in the summary
    // ("error boxes"); warmBoxes are shown before the first reading, boxes is the default of
    // --boxes; goalKib is the most the program's VmRSS may grow.
    BoxBench(const char *name, const char *kind, int warmBoxes, int boxes, int goalKib);

    // With --subject=program|floor, runs that subject (--boxes=N --report=FILE come with it);
    // otherwise runs the bench: each subject as a child of this executable.
    int Main(int argc, char *argv[], const Subject &program, const Subject &floor);

private:
    int runSubject(int argc, char **argv, const Subject &subject, const char *reportPath) const;
    int runBench(int argc, char **argv);

    const char *m_name;
    const char *m_kind;
    int m_warmBoxes;
    int m_boxes;
    int m_goalKib;
};
