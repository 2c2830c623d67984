// SPDX-License-Identifier: MIT
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Measures how much of the executable is program and how much embedded files. The test maps the
// file as data and lists the resources of four types; for each one the callback adds its size and
// name to an Embedded, reached through the enumeration's data argument. The names are checked
// before the sum is subtracted from the file size, so that a missed resource is not counted as
// program.
struct Embedded
{
    HMODULE module;
    std::vector<std::wstring> names;
    DWORD bytes = 0;
};

BOOL CALLBACK addResource(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR data)
{
    auto *embedded = reinterpret_cast<Embedded *>(data);
    if (const HRSRC found = FindResourceW(module, name, type))
        embedded->bytes += SizeofResource(module, found);
    // A numbered resource has its number in place of the pointer, which must not be read as text;
    // number 1 is recorded as "#1".
    embedded->names.push_back(
        IS_INTRESOURCE(name) ? L"#" + std::to_wstring(ULONG_PTR(name)) : name);
    return TRUE;
}

} // namespace

// The program is its collection and little else: the executable less the embedded files (the
// documents, the cover and the icon) stays under 300 KB.
TEST(ProgramSize, WithoutItsEmbeddedFilesUnder300KB)
{
    const std::wstring program = HostPath(QORVANE_EXECUTABLE);
    WIN32_FILE_ATTRIBUTE_DATA attributes {};
    ASSERT_TRUE(GetFileAttributesExW(program.c_str(), GetFileExInfoStandard, &attributes));
    const DWORD fileSize = attributes.nFileSizeLow;

    // Mapped as data, so none of the program's code runs.
    Embedded embedded { LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), {} };
    ASSERT_NE(embedded.module, nullptr);
    for (const wchar_t *type :
        std::initializer_list<const wchar_t *> { L"FILE", RT_RCDATA, RT_GROUP_ICON, RT_ICON })
        EnumResourceNamesW(
            embedded.module, type, addResource, reinterpret_cast<LONG_PTR>(&embedded));
    FreeLibrary(embedded.module);
    EXPECT_EQ(embedded.names,
        (std::vector<std::wstring> {
            L"DOC1", L"DOC2", L"DOC3", L"DOC4", L"COVER", L"MAINICON", L"#1" }));

    const DWORD rest = fileSize - embedded.bytes;
    RecordProperty("ExecutableBytes", int(fileSize));
    RecordProperty("EmbeddedBytes", int(embedded.bytes));
    RecordProperty("RestBytes", int(rest));
    std::printf("qorvane.exe: %lu bytes, embedded files %lu, the rest %lu (%.1f KB)\n",
        static_cast<unsigned long>(fileSize), static_cast<unsigned long>(embedded.bytes),
        static_cast<unsigned long>(rest), rest / 1024.0);
    // 300 * 1024 is 307200 bytes, and exactly that many already fails.
    EXPECT_LT(rest, 300u * 1024);
}
