// SPDX-License-Identifier: MIT
#include "TestSupport.h"
#include "core/Exception.h"
#include "core/Utf.h"
#include "platform/TResourceStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Checks the resources linked into the running executable: the documents and the cover against
// their files in the source tree, then the icon, the lookup by name and type, the version block
// and the manifest. Expected bytes are read from disk at run time; actual ones come through
// TResourceStream or straight from the Win32 resource calls, where a null module means this
// executable. A source file that cannot be read comes back as an empty string, which the tests
// stop at before comparing contents. The tests share no changing state and need no order.
std::string sourceFile(const char *relative)
{
    return ReadWholeFile(HostPath(QORVANE_SOURCE_DIR) + L"\\" + WideOf(FromUtf8(relative)))
        .value_or(std::string());
}

// Whether the address lies in the running executable's own loaded image.
bool inExecutableImage(const void *address)
{
    // A module handle is the base address of its image, and AllocationBase is the base of the
    // mapping that holds the address. A heap copy or an address in another module fails the
    // comparison.
    MEMORY_BASIC_INFORMATION region {};
    return VirtualQuery(address, &region, sizeof region) == sizeof region
        && region.AllocationBase == GetModuleHandleW(nullptr) && region.Type == MEM_IMAGE;
}

struct EmbeddedFile
{
    const char *name;
    const char *type;
    const char *source;
};

class EmbeddedFileTest : public testing::TestWithParam<EmbeddedFile>
{
};

// RT_RCDATA is text here, passed to TResourceStream as a name; the icon test below finds the same
// cover under the Win32 constant.
const EmbeddedFile embeddedFiles[] = {
    { "DOC1", "FILE", "resources/documents/DOC1.doc" },
    { "DOC2", "FILE", "resources/documents/DOC2.doc" },
    { "DOC3", "FILE", "resources/documents/DOC3.doc" },
    { "DOC4", "FILE", "resources/documents/DOC4.doc" },
    { "COVER", "RT_RCDATA", "resources/cover/cover.jpg" },
};

// Becomes the last part of the test's name, so a row's name must be unique and made of letters,
// digits and underscores.
std::string nameOf(const testing::TestParamInfo<EmbeddedFile> &file)
{
    return file.param.name;
}

} // namespace

TEST_P(EmbeddedFileTest, IsByteIdenticalToItsFileAndServedInPlace)
{
    const EmbeddedFile file = GetParam();
    const std::string expected = sourceFile(file.source);
    ASSERT_FALSE(expected.empty()) << file.source;

    const TResourceStream stream(FromUtf8(file.name), FromUtf8(file.type));
    EXPECT_EQ(stream.Size(), static_cast<std::int64_t>(expected.size()));
    // The view compares length and every byte, zeros included; as a plain truth value, a mismatch
    // does not print the binary contents.
    EXPECT_TRUE(
        std::string_view(stream.Memory(), static_cast<std::size_t>(stream.Size())) == expected)
        << file.name << " differs from " << file.source;
    EXPECT_TRUE(inExecutableImage(stream.Memory())) << "not served from the executable's image";
    // The last byte too, so that the whole range is known to end inside the image.
    EXPECT_TRUE(inExecutableImage(stream.Memory() + stream.Size() - 1));
}

INSTANTIATE_TEST_SUITE_P(Collection, EmbeddedFileTest, testing::ValuesIn(embeddedFiles), nameOf);

// The icon file becomes a group entry and the image it names, as the resource compiler stores
// an icon: the image's bytes are the file's, the group's entry the file's entry but for the last
// field, which names the image instead of giving its offset.
TEST(ResourceLookup, MainIconIsTheIconFilesOneImageInRussian)
{
    const std::string ico = sourceFile("resources/icon/mainicon.ico");
    // 6 bytes of header and one 16-byte entry make 22; the image's 744 bytes follow.
    ASSERT_EQ(ico.size(), 22u + 744u);

    const TResourceStream group(u"MAINICON", u"RT_GROUP_ICON");
    // The same 6-byte header, then an entry of 14 bytes: 12 shared with the file's entry and a
    // 2-byte image number in place of the 4-byte offset.
    ASSERT_EQ(group.Size(), 20);
    const std::string_view directory(group.Memory(), 20);
    EXPECT_EQ(directory.substr(0, 6), std::string_view(ico).substr(0, 6));
    EXPECT_EQ(directory.substr(6, 12), std::string_view(ico).substr(6, 12));
    // The length is given because the text holds a zero byte; the number is stored low byte first.
    EXPECT_EQ(directory.substr(18, 2), std::string_view("\x01\x00", 2)) << "image number 1";

    const HRSRC image = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_ICON);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, image), 744u);
    const auto *bytes = static_cast<const char *>(LockResource(LoadResource(nullptr, image)));
    EXPECT_EQ(std::string_view(bytes, 744), std::string_view(ico).substr(22));

    const WORD russian = MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);
    EXPECT_NE(FindResourceExW(nullptr, RT_GROUP_ICON, L"MAINICON", russian), nullptr);
    EXPECT_NE(FindResourceExW(nullptr, RT_ICON, MAKEINTRESOURCEW(1), russian), nullptr);
    const WORD neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    EXPECT_NE(FindResourceExW(nullptr, L"FILE", L"DOC1", neutral), nullptr);
    EXPECT_NE(FindResourceExW(nullptr, RT_RCDATA, L"COVER", neutral), nullptr);
}

// Resources of sizes the collection does not have, embedded by the tests themselves.
TEST(ResourceLookup, ServesResourcesOfAnySizeExactly)
{
    // 70001 is more than 16 bits can count and is odd, so a truncated or rounded size would show.
    const struct
    {
        const char16_t *name;
        std::int64_t size;
    } cases[] = { { u"EMPTY", 0 }, { u"ODDSIZE", 70001 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        const TResourceStream stream(c.name, u"FILE");
        EXPECT_EQ(stream.Size(), c.size);
        // An empty resource has no last byte; the index below would be -1.
        if (c.size > 0) {
            EXPECT_TRUE(inExecutableImage(stream.Memory()));
            EXPECT_EQ(stream.Memory()[c.size - 1], 'x');
        }
    }
}

TEST(ResourceLookup, NamesAndTypesAreComparedWithoutRegardToCase)
{
    const TResourceStream upper(u"DOC1", u"FILE");
    for (const auto &[name, type] : { std::pair { u"doc1", u"FILE" }, { u"Doc1", u"file" } }) {
        const TResourceStream other(name, type);
        // Equal addresses show that the same resource was found, not merely one with equal
        // contents.
        EXPECT_EQ(other.Memory(), upper.Memory());
        EXPECT_EQ(other.Size(), upper.Size());
    }
    const TResourceStream cover(u"cover", u"rt_rcdata");
    EXPECT_EQ(cover.Memory(), TResourceStream(u"COVER", u"RT_RCDATA").Memory());
}

TEST(ResourceLookup, FailsWithTheNameAskedForWhenNothingMatches)
{
    // FindResourceW by itself reads "#1" as the number 1, and an icon image of that number exists,
    // so these rows hold the stream to names as written.
    const struct
    {
        std::u16string name;
        std::u16string type;
    } cases[] = {
        { u"DOC9", u"FILE" }, // not embedded
        { u"DOC", u"FILE" }, // a prefix of an embedded name
        { u"DOC1", u"RT_RCDATA" }, // a document under another type
        { u"DOC1", u"RT_GROUP_ICON" },
        { u"COVER", u"FILE" }, // the picture is no document
        { u"MAINICON", u"FILE" },
        { u"#1", u"RT_ICON" }, // a number written as a name
        { u"1", u"RT_ICON" },
        { u"DOC1", u"#10" },
        { u"../FILE/DOC1", u"RT_RCDATA" },
        { u"DOC1 ", u"FILE" },
        { u"DOC-1", u"FILE" },
        { u"", u"FILE" },
        { u"DOC1", u"" },
        { u"ДОК1", u"FILE" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(ToUtf8(c.name) + " under " + ToUtf8(c.type));
        try {
            const TResourceStream stream(c.name, c.type);
            ADD_FAILURE() << "found";
        } catch (const EResNotFound &error) {
            // The name appears exactly as asked for, without the type: "DOC1 " gives two blanks
            // before "not found".
            EXPECT_EQ(error.Message(), u"Resource " + c.name + u" not found");
        }
    }
}

namespace {

// The path's 0409 is US English and 04B0 is code page 1200, Unicode. A string missing from that
// table gives an empty result.
std::string versionString(const std::vector<char> &block, const wchar_t *name)
{
    wchar_t *value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void **>(&value), &length)
        || value == nullptr)
        return {};
    // The length counts the closing zero: "1.0.0" reports 6 and 5 are kept. Zero is handled apart
    // because the unsigned subtraction would wrap.
    return Utf8(std::wstring_view(value, length > 0 ? length - 1 : 0));
}

} // namespace

// The program's own resources beside the collection, in every executable that links it.
TEST(ProgramResources, VersionSaysWhoMadeWhichVersionUnderWhichLicence)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    DWORD ignored = 0;
    // A failed size query returns 0 and leaves the block empty, which the next line stops at.
    std::vector<char> block(GetFileVersionInfoSizeW(self, &ignored));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(GetFileVersionInfoW(self, 0, static_cast<DWORD>(block.size()), block.data()));

    // Will point into block, which must outlive it.
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    // MAKELONG takes the low word first: major 1 is the high word, minor 0 the low one.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1)) << "1.0";
    EXPECT_EQ(fixed->dwFileVersionLS, 0u) << ".0.0";
    EXPECT_EQ(versionString(block, L"ProductName"), "Qorvane");
    EXPECT_EQ(versionString(block, L"ProductVersion"), "1.0.0");
    EXPECT_EQ(versionString(block, L"CompanyName"), "The Qorvane developers");
    EXPECT_EQ(versionString(block, L"LegalCopyright"), "MIT License");
}

TEST(ProgramResources, ManifestAsksForCommonControls6AsInvokerAndEachMonitorsDpi)
{
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(found, nullptr);
    // The resource has no closing zero to rely on, so its size bounds the string.
    const std::string manifest(
        static_cast<const char *>(LockResource(LoadResource(nullptr, found))),
        SizeofResource(nullptr, found));
    // The parts are searched for as plain text, so a change of spacing or attribute order in the
    // manifest fails here too.
    for (const char *part : {
             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
             "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
             // Per monitor on Windows 10 1703 and later, the system's resolution on Windows 7.
             ">true/pm</dpiAware>", ">PerMonitorV2</dpiAwareness>",
             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // Windows 7
             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // 8
             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // 8.1
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // 10 and 11
         })
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
}
