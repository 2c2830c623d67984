// SPDX-License-Identifier: MIT
#include "Xvfb.h"

#include "ChildProcess.h"

Xvfb::Xvfb(const std::string &screen)
{
    // Without -noreset the server resets whenever its last client leaves, and drops a client
    // that connects meanwhile: a short-lived probe would make the next connection fail now and
    // then. Xvfb writes its display number once it accepts connections; on its way to a free
    // one it reports each number it finds taken.
    const std::string number = SpawnReporting({ "Xvfb", "-displayfd", "3", "-screen", "0", screen,
                                                  "-nolisten", "tcp", "-br", "-noreset" },
        &m_pid, true);
    if (!number.empty())
        m_display = ':' + number;
}

Xvfb::~Xvfb()
{
    StopChild(m_pid, SIGTERM);
}
