// SPDX-License-Identifier: MIT
// The opener bench's floor for a press: a process that asks GIO to open a file, and nothing
// else. For each line it reads (a path), it hands the file to GIO as a program does that opens
// files with GIO's defaults (g_app_info_launch_default_for_uri) and waits for the next.
//
//   qorvane_bench_open_floor < PATHS

#include <gio/gio.h>

#include <cstdio>
#include <cstring>

int main()
{
    char line[4096];
    while (std::fgets(line, sizeof line, stdin)) {
        line[std::strcspn(line, "\n")] = '\0';
        GFile *file = g_file_new_for_path(line);
        char *uri = g_file_get_uri(file);
        GError *error = nullptr;
        if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
            std::fprintf(stderr, "qorvane_bench_open_floor: %s\n", error->message);
            g_error_free(error);
        }
        g_free(uri);
        g_object_unref(file);
    }
    return 0;
}
