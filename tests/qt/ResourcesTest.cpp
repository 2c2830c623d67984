// SPDX-License-Identifier: MIT
#include "TestSupport.h"
#include "WordDocumentCheck.h"
#include "core/Exception.h"
#include "core/Utf.h"
#include "platform/TResourceStream.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QResource>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Checks that files embedded in the test executable come back through TResourceStream byte for
// byte, out of the executable's own mapping, and that lookups matching nothing throw EResNotFound.
// The tables of documents and pictures feed the parameterized tests, each row naming a resource
// and the source file it must equal; plain tests cover the lookup rules and the headers of the
// cover and the icon. The last test damages a good document in memory to try checkWordDocument, on
// which the document tests rely. Expected bytes are read at run time, so the source tree must be
// present.
QString sourceFile(const char *relative)
{
    return QStringLiteral(QORVANE_SOURCE_DIR "/") + QString::fromUtf8(relative);
}

// The view owns nothing, so it is used only while the stream is alive.
QByteArrayView view(const TResourceStream &stream)
{
    return { stream.Memory(), stream.Size() };
}

// Whether the address lies in a mapping of the running executable's own file.
bool inExecutableImage(const void *address)
{
    // The link is resolved because the kernel lists mappings under the real path of the file.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // A mapping of a file has six fields: range, permissions, offset, device, inode and path.
        // Anonymous memory such as the heap's unnamed parts has no path and is skipped by the size
        // check.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6)
            continue;
        const QList<QByteArray> range = fields.at(0).split('-');
        const auto low = static_cast<std::uintptr_t>(range.at(0).toULongLong(nullptr, 16));
        const auto high = static_cast<std::uintptr_t>(range.at(1).toULongLong(nullptr, 16));
        // The range is half open: for 1000-2000 the address 1fff is inside and 2000 is not.
        // Mappings do not overlap, so the first hit settles the answer.
        if (at >= low && at < high)
            return QString::fromUtf8(fields.at(5)) == executable;
    }
    return false;
}

// The name and type are the lookup keys; the source is relative to the source root. The pointers
// refer to string literals, which live for the whole run, so copies of a row stay valid.
struct EmbeddedFile
{
    const char *name;
    const char *type;
    const char *source;
};

class EmbeddedFileTest : public testing::TestWithParam<EmbeddedFile>
{
};

} // namespace

TEST_P(EmbeddedFileTest, IsByteIdenticalToItsFileAndServedInPlace)
{
    const EmbeddedFile file = GetParam();
    const QByteArray expected = readFile(sourceFile(file.source));
    // readFile returns nothing for a missing file too. Stopping here keeps an empty expectation
    // from matching an empty resource, and keeps Size() - 1 below from going negative.
    ASSERT_FALSE(expected.isEmpty()) << file.source;

    const TResourceStream stream(FromUtf8(file.name), FromUtf8(file.type));
    EXPECT_EQ(stream.Size(), expected.size());
    EXPECT_TRUE(view(stream) == QByteArrayView(expected))
        << file.name << " differs from " << file.source;
    EXPECT_TRUE(inExecutableImage(stream.Memory()))
        << file.name << " is not served from the executable's mapped image";
    // The last byte is at Size() - 1, so both ends of the resource are shown to lie in the image.
    EXPECT_TRUE(inExecutableImage(stream.Memory() + stream.Size() - 1));
}

namespace {
// Kept apart from EmbeddedFileTest so that the pictures, which share the row type, do not go
// through the Word check.
class CollectionDocument : public testing::TestWithParam<EmbeddedFile>
{
};
} // namespace

TEST_P(CollectionDocument, IsAWord97Document)
{
    const EmbeddedFile file = GetParam();
    const TResourceStream stream(FromUtf8(file.name), u"FILE");
    const WordDocumentCheck check = checkWordDocument(view(stream));
    EXPECT_TRUE(check.problem.isEmpty())
        << file.source << " is not a Word 97-2003 document: " << check.problem.toStdString();
}

namespace {
// A row added here runs through both the byte comparison and the Word check.
const EmbeddedFile documents[] = {
    { "DOC1", "FILE", "resources/documents/DOC1.doc" },
    { "DOC2", "FILE", "resources/documents/DOC2.doc" },
    { "DOC3", "FILE", "resources/documents/DOC3.doc" },
    { "DOC4", "FILE", "resources/documents/DOC4.doc" },
};
const EmbeddedFile pictures[] = {
    { "COVER", "RT_RCDATA", "resources/cover/cover.jpg" },
    { "MAINICON", "RT_GROUP_ICON", "resources/icon/mainicon.ico" },
};
// The returned text becomes the end of the test's name, as in
// Documents/CollectionDocument.IsAWord97Document/DOC1, so names must be unique within a table and
// use only letters, digits and underscores.
std::string nameOf(const testing::TestParamInfo<EmbeddedFile> &file)
{
    return file.param.name;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Documents, EmbeddedFileTest, testing::ValuesIn(documents), nameOf);
INSTANTIATE_TEST_SUITE_P(Pictures, EmbeddedFileTest, testing::ValuesIn(pictures), nameOf);
INSTANTIATE_TEST_SUITE_P(Documents, CollectionDocument, testing::ValuesIn(documents), nameOf);

// Resources of sizes the collection does not have, embedded by the tests themselves.
TEST(ResourceLookup, ServesResourcesOfAnySizeExactly)
{
    const struct
    {
        const char *name;
        qint64 size;
    } cases[] = { { "EMPTY", 0 }, { "ODDSIZE", 70001 } };
    for (const auto &c : cases) {
        const TResourceStream stream(FromUtf8(c.name), u"FILE");
        EXPECT_EQ(stream.Size(), c.size) << c.name;
        // An empty resource has no byte whose address could be looked up.
        if (c.size > 0) {
            EXPECT_TRUE(inExecutableImage(stream.Memory())) << c.name;
        }
    }
}

TEST(ResourceLookup, NamesAreComparedWithoutRegardToCase)
{
    const TResourceStream upper(u"DOC1", u"FILE");
    const TResourceStream lower(u"doc1", u"FILE");
    // Equal addresses show that both spellings reach the same resource, not two equal copies.
    EXPECT_EQ(upper.Memory(), lower.Memory());
    EXPECT_EQ(upper.Size(), lower.Size());
}

TEST(ResourceLookup, FailsWithTheNameAskedForWhenNothingMatches)
{
    // The SQUEEZED case below means something only if that resource exists and is really
    // compressed.
    ASSERT_NE(QResource(QStringLiteral(":/FILE/SQUEEZED")).compressionAlgorithm(),
        QResource::NoCompression)
        << "the tests' compressed document is missing or was stored uncompressed";
    const struct
    {
        const char *name;
        const char *type;
    } cases[] = {
        { "DOC9", "FILE" }, // not embedded
        { "DOC", "FILE" }, // a prefix of an embedded name
        { "DOC1", "RT_RCDATA" }, // a document under another type
        { "DOC1", "RT_GROUP_ICON" }, { "COVER", "FILE" }, // the picture is no document
        { "../FILE/DOC1", "RT_RCDATA" }, // a path that would lead to another type's resource
        { "FILE/DOC1", "" }, { "", "FILE" }, { "..", "FILE" },
        { "SQUEEZED", "FILE" }, // embedded, but compressed: it could only be served as a copy
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        try {
            // The constructor has to throw. If it returns, the failure is recorded and the
            // remaining cases still run.
            const TResourceStream stream(name.toStdU16String(), FromUtf8(c.type));
            ADD_FAILURE() << c.name << " under " << c.type << " was found";
        } catch (const EResNotFound &error) {
            // The message carries the name as it was asked for and leaves out the type: DOC1 under
            // RT_RCDATA gives "Resource DOC1 not found".
            EXPECT_EQ(qs(error.Message()), QStringLiteral("Resource %1 not found").arg(name));
        }
    }
}

// The cover is a baseline JPEG of 261 x 384 pixels with three components sampled 4:2:0.
TEST(ResourceLookup, CoverIsABaseline420Jpeg)
{
    const TResourceStream stream(u"COVER", u"RT_RCDATA");
    const auto *bytes = reinterpret_cast<const uchar *>(stream.Memory());
    const qint64 size = stream.Size();
    // Guards the reads at both ends: a JPEG starts with FF D8 and ends with FF D9.
    ASSERT_GT(size, 4);
    ASSERT_EQ(bytes[0], 0xFF);
    ASSERT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[size - 2], 0xFF);
    EXPECT_EQ(bytes[size - 1], 0xD9);

    bool sawFrame = false;
    // Walks the segments that follow the start marker until the baseline frame header turns up.
    for (qint64 at = 2; at + 4 <= size && !sawFrame;) {
        ASSERT_EQ(bytes[at], 0xFF) << "marker expected at " << at;
        const uchar marker = bytes[at + 1];
        const quint16 length = qFromBigEndian<quint16>(bytes + at + 2);
        ASSERT_NE(marker, 0xC2) << "progressive";
        if (marker == 0xC0) {
            sawFrame = true;
            EXPECT_EQ(bytes[at + 4], 8); // sample precision
            EXPECT_EQ(qFromBigEndian<quint16>(bytes + at + 5), 384);
            EXPECT_EQ(qFromBigEndian<quint16>(bytes + at + 7), 261);
            // The offsets below assume three component records of three bytes each, starting at at
            // + 10: identifier, sampling factors, table number.
            ASSERT_EQ(bytes[at + 9], 3);
            EXPECT_EQ(bytes[at + 11], 0x22); // Y 2 x 2
            EXPECT_EQ(bytes[at + 14], 0x11); // Cb 1 x 1
            EXPECT_EQ(bytes[at + 17], 0x11); // Cr 1 x 1
        }
        // The length counts its own two bytes but not the marker's two. A segment at 2 with length
        // 16 is followed by one at 20.
        at += 2 + length;
    }
    EXPECT_TRUE(sawFrame) << "no baseline frame header";
}

TEST(ResourceLookup, MainIconIsOne32x32SixteenColourImage)
{
    const TResourceStream stream(u"MAINICON", u"RT_GROUP_ICON");
    const auto *bytes = reinterpret_cast<const uchar *>(stream.Memory());
    // The file header takes 6 bytes and one directory entry 16, so the fields read below all lie
    // within these 22.
    ASSERT_GE(stream.Size(), 22);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes + 2), 1); // an icon
    ASSERT_EQ(qFromLittleEndian<quint16>(bytes + 4), 1); // one image
    EXPECT_EQ(bytes[6], 32);
    EXPECT_EQ(bytes[7], 32);
    EXPECT_EQ(bytes[8], 16);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes + 12), 4); // bits per pixel
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes + 14), 744u);
    // Nothing may follow the single image: 22 + 744 = 766 bytes.
    EXPECT_EQ(stream.Size(), 22 + 744);

    // Qt reaches the same resource by a path of type and name, which also shows that its icon
    // reader can decode the image.
    const QIcon icon(QStringLiteral(":/RT_GROUP_ICON/MAINICON"));
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

// The check itself must tell a maintainer what is wrong with a file that is no Word 97 document.
TEST(WordDocumentCheck, NamesWhatIsWrongWithAFile)
{
    const QByteArray good = readFile(sourceFile("resources/documents/DOC1.doc"));
    const WordDocumentCheck reference = checkWordDocument(good);
    ASSERT_TRUE(reference.problem.isEmpty()) << reference.problem.toStdString();
    ASSERT_GT(reference.fibOffset, 0);

    // Each call changes its own copy, so the cases stay independent. The flags are a little-endian
    // word at 0x0A from fibOffset; 0x0200 ^ 0x0100 gives 0x0300.
    auto withFlagFlipped = [&](quint16 bit) {
        QByteArray bytes = good;
        auto *flags = reinterpret_cast<uchar *>(bytes.data() + reference.fibOffset + 0x0A);
        qToLittleEndian<quint16>(qFromLittleEndian<quint16>(flags) ^ bit, flags);
        return bytes;
    };
    QByteArray wrongIdent = good;
    // The identifier 0xA5EC is stored low byte first, so 'X' (0x58) turns it into 0xA558.
    wrongIdent[reference.fibOffset] = 'X';
    QByteArray version2 = good;
    version2[0x1A] = 2;

    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *problem;
    } cases[] = {
        { "a renamed .docx", QByteArray("PK\x03\x04", 4) + QByteArray(600, 'x'),
            "not a Compound File" },
        { "an empty file", QByteArray(), "not a Compound File" },
        { "a truncated document", good.left(1024), "truncated" },
        { "an unknown container version", version2, "version 2" },
        { "another kind of main stream", wrongIdent, "not 0xA5EC" },
        { "an encrypted document", withFlagFlipped(0x0100), "encrypted" },
        { "an obfuscated document", withFlagFlipped(0x8000), "obfuscated" },
        { "a missing table stream", withFlagFlipped(0x0200), "Table stream" },
    };
    for (const auto &c : cases) {
        const QString problem = checkWordDocument(c.bytes).problem;
        // Only a telling part of the message is compared, so its wording can grow around it.
        EXPECT_TRUE(problem.contains(QString::fromLatin1(c.problem)))
            << c.what << ": got \"" << problem.toStdString() << "\"";
    }
}
