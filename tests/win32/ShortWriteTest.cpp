// SPDX-License-Identifier: MIT
// A disk that fills up during the write: CTest runs this program with a limit on the size of the
// files it writes (QORVANE_FILE_SIZE_LIMIT, in bytes), under which the write stores fewer bytes
// than it was given.
#include "TestSupport.h"
#include "core/Exception.h"
#include "documents/ExtractAndOpen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A row of the catalogue, far longer than the limit, and a document one byte longer than it.
class ShortWrite : public PrefixTest, public testing::WithParamInterface<TDocumentEntry>
{
};

} // namespace

TEST_P(ShortWrite, FailsWithTheWriteErrorAndLeavesTheTruncatedFileClosed)
{
    const char *limitText = std::getenv("QORVANE_FILE_SIZE_LIMIT");
    if (limitText == nullptr)
        GTEST_SKIP() << "needs a limit on the size of the files it writes (as CTest runs it)";
    const std::size_t limit = std::strtoul(limitText, nullptr, 10);
    const TDocumentEntry &entry = GetParam();
    const std::string document = EmbeddedBytes(entry.ResourceName);
    ASSERT_GT(document.size(), limit);
    const std::wstring file = WideOf(TargetPath(entry));
    ASSERT_TRUE(CreateDirectoryW(L"c:\\Qorvane", nullptr));
    ASSERT_TRUE(WriteWholeFile(file, std::string(limit / 2, 'o')));

    const FileCallSpy spy;
    try {
        ExtractAndOpen(entry, 0);
        ADD_FAILURE() << "the press succeeded";
    } catch (const EWriteError &error) {
        EXPECT_EQ(error.Message(), u"Stream write error");
    }
    EXPECT_EQ(spy.writesTo(file).size(), 1u);
    EXPECT_EQ(spy.openHandlesOf(file), 0) << "the file was left open";
    EXPECT_EQ(ReadWholeFile(file), document.substr(0, limit));
    EXPECT_TRUE(spy.shellRequests().empty()) << "the shell was asked after a failure";
    EXPECT_TRUE(WaitForHandlerLines(1, 1500).empty()) << "the shell was asked after a failure";
}

INSTANTIATE_TEST_SUITE_P(Press, ShortWrite,
    testing::Values(DocumentCatalogue.Row(2),
        TDocumentEntry { u"Test", u"PASTLIMIT", u"One byte past the limit.doc" }),
    [](const testing::TestParamInfo<TDocumentEntry> &row) {
        return row.param.ResourceName == u"PASTLIMIT" ? std::string("OneBytePastTheLimit")
                                                      : std::string("ACatalogueRow");
    });
