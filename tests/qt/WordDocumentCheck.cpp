// SPDX-License-Identifier: MIT
#include "WordDocumentCheck.h"

#include <QList>
#include <QtEndian>

#include <cstring>

namespace {

// Checks that bytes in memory form a Word binary document, without any office library.
// checkWordDocument() runs CompoundFile::open() first, which validates the header, gathers the
// sector table into m_fat and follows it to the directory sectors. The other lookups rest on those
// two lists and on m_sectorSize, so they are valid only after open() has returned an empty string.
// From there control goes from the root entry to the WordDocument stream, to the flags at its
// start, and to the table stream they select. The first failed step ends the check with its
// message.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 MaxRegularSector = 0xFFFFFFFA;
constexpr int DirectoryEntrySize = 128;

// Holds only a view, so the caller's bytes must outlive the object. Call open() once: it appends
// to m_fat and m_directorySectors without clearing them.
class CompoundFile
{
public:
    explicit CompoundFile(QByteArrayView bytes)
        : m_bytes(bytes)
    { }

    QString open()
    {
        static constexpr unsigned char signature[]
            = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
        // The size test comes first because every header field read below lies in the first 512
        // bytes; the last of the 109 slots ends at 0x4C + 4 * 109 = 512.
        if (m_bytes.size() < 512 || std::memcmp(m_bytes.data(), signature, sizeof signature) != 0)
            return QStringLiteral("not a Compound File (no D0 CF 11 E0 signature)");
        const quint16 major = u16(0x1A);
        const quint16 byteOrder = u16(0x1C);
        const quint16 sectorShift = u16(0x1E);
        if (byteOrder != 0xFFFE)
            return QStringLiteral("Compound File byte order mark 0x%1").arg(byteOrder, 4, 16);
        if (!((major == 3 && sectorShift == 9) || (major == 4 && sectorShift == 12)))
            return QStringLiteral("Compound File version %1 with sector shift %2")
                .arg(major)
                .arg(sectorShift);
        // A shift of 9 gives 512-byte sectors, 12 gives 4096. This must be set before the first
        // sectorOffset() call.
        m_sectorSize = 1 << sectorShift;
        m_miniCutoff = u32(0x38);

        // The order of this list matters: the entries of its first sector describe file sectors 0
        // to 127 (with 512-byte sectors), the next 128 to 255, and so on.
        QList<quint32> fatSectors;
        for (int i = 0; i < 109; ++i) {
            const quint32 sector = u32(0x4C + 4 * i);
            if (sector <= MaxRegularSector)
                fatSectors.append(sector);
        }
        quint32 difat = u32(0x44);
        // Files whose table outgrows the 109 header slots continue the list in chained sectors.
        // The guard ends a chain that loops back on itself after 65536 rounds.
        for (quint32 guard = 0; difat <= MaxRegularSector && guard < 1u << 16; ++guard) {
            const qsizetype base = sectorOffset(difat);
            if (base < 0)
                return truncated();
            // The last four bytes of such a sector link to the next one, so a 512-byte sector
            // lists 127 entries, not 128.
            const int perSector = m_sectorSize / 4 - 1;
            for (int i = 0; i < perSector; ++i) {
                const quint32 sector = u32(base + 4 * i);
                if (sector <= MaxRegularSector)
                    fatSectors.append(sector);
            }
            difat = u32(base + 4 * perSector);
        }
        for (const quint32 sector : std::as_const(fatSectors)) {
            const qsizetype base = sectorOffset(sector);
            if (base < 0)
                return truncated();
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_fat.append(u32(base + 4 * i));
        }
        // Needs the complete m_fat. The emptiness test is separate because a chain that starts at
        // EndOfChain succeeds with no sectors, and rootIsWordDocument() reads entry 0
        // unconditionally.
        if (!chain(u32(0x30), &m_directorySectors) || m_directorySectors.isEmpty())
            return truncated();
        return {};
    }

    int entryCount() const
    {
        return static_cast<int>(m_directorySectors.size()) * (m_sectorSize / DirectoryEntrySize);
    }

    // The index must be below entryCount(). With 512-byte sectors, four entries fit in each, so
    // entry 6 is at byte 256 of the second directory sector. The sector offset cannot be -1 here,
    // since chain() has already refused sectors outside the file.
    qsizetype entryOffset(int index) const
    {
        const int perSector = m_sectorSize / DirectoryEntrySize;
        return sectorOffset(m_directorySectors.at(index / perSector))
            + (index % perSector) * DirectoryEntrySize;
    }

    QString entryName(int index) const
    {
        const qsizetype base = entryOffset(index);
        // The stored length is in bytes and includes the terminating null: "WordDocument" has 26,
        // which gives 26 / 2 - 1 = 12 characters. Lengths outside 2 to 64 yield an empty name,
        // which matches no stream sought here.
        const int length = u16(base + 64);
        if (length < 2 || length > 64)
            return {};
        return QString::fromUtf16(
            reinterpret_cast<const char16_t *>(m_bytes.data() + base), length / 2 - 1);
    }

    int findStream(const QString &name) const
    {
        for (int i = 0; i < entryCount(); ++i) {
            // Byte 66 is the entry's object type; 2 marks a stream, so a storage of the same name
            // is passed over.
            if (m_bytes.at(entryOffset(i) + 66) == 2 && entryName(i) == name)
                return i;
        }
        return -1;
    }

    bool rootIsWordDocument() const
    {
        // {00020906-0000-0000-C000-000000000046}, stored little-endian.
        static constexpr unsigned char word[] = { 0x06, 0x09, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
            0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 };
        const qsizetype base = entryOffset(0);
        return m_bytes.at(base + 66) == 5 && std::memcmp(m_bytes.data() + base + 80, word, 16) == 0;
    }

    // The offset in the file of the stream's first byte, or -1.
    qsizetype streamStart(int index) const
    {
        const qsizetype base = entryOffset(index);
        const quint32 start = u32(base + 116);
        const quint32 size = u32(base + 120);
        if (size >= m_miniCutoff)
            return sectorOffset(start);
        // A small stream lives in the mini stream, itself a chain of regular sectors of the root.
        const qint64 miniOffset = qint64(start) * 64;
        // With 512-byte sectors, a stream starting at mini sector 10 is at mini offset 640, which
        // is byte 128 of the second sector in the root's chain. Only the first byte is located: a
        // later 64-byte piece may lie elsewhere.
        QList<quint32> rootChain;
        if (!chain(u32(entryOffset(0) + 116), &rootChain))
            return -1;
        const qint64 sectorIndex = miniOffset / m_sectorSize;
        if (sectorIndex >= rootChain.size())
            return -1;
        return sectorOffset(rootChain.at(sectorIndex)) + miniOffset % m_sectorSize;
    }

    quint32 streamSize(int index) const { return u32(entryOffset(index) + 120); }

private:
    // Neither reader checks bounds; callers pass offsets inside the header or inside a sector that
    // sectorOffset() accepted.
    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(m_bytes.data() + at); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(m_bytes.data() + at); }

    qsizetype sectorOffset(quint32 sector) const
    {
        // The header takes the place of one sector, so sector 0 starts at 512 in a file with
        // 512-byte sectors, and sector 3 at 2048. The 64-bit arithmetic keeps huge sector numbers
        // from wrapping round; they give -1, as does a sector cut short by the end of the file.
        const qint64 offset = (qint64(sector) + 1) * m_sectorSize;
        return offset + m_sectorSize <= m_bytes.size() ? offset : -1;
    }

    bool chain(quint32 sector, QList<quint32> *out) const
    {
        while (sector != EndOfChain) {
            // The size test stops a chain that loops, as an honest one cannot hold more sectors
            // than the table has entries. It counts what is already in the list, so callers pass
            // an empty one.
            if (sector >= quint32(m_fat.size()) || out->size() > m_fat.size()
                || sectorOffset(sector) < 0)
                return false;
            out->append(sector);
            sector = m_fat.at(sector);
        }
        return true;
    }

    static QString truncated()
    {
        return QStringLiteral("the Compound File is truncated or damaged");
    }

    QByteArrayView m_bytes;
    int m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_directorySectors;
};

} // namespace

WordDocumentCheck checkWordDocument(QByteArrayView bytes)
{
    CompoundFile file(bytes);
    if (QString problem = file.open(); !problem.isEmpty())
        return { problem };
    if (!file.rootIsWordDocument())
        return { QStringLiteral("the Compound File's root is not a Word document") };
    const int main = file.findStream(QStringLiteral("WordDocument"));
    if (main < 0)
        return { QStringLiteral("no WordDocument stream") };
    const qsizetype fib = file.streamStart(main);
    // The 32 bytes required here cover both fields read below and fit within one 64-byte mini
    // sector, so they are contiguous even in a small stream.
    if (fib < 0 || file.streamSize(main) < 32 || fib + 32 > bytes.size())
        return { QStringLiteral("the WordDocument stream is truncated") };

    const auto *fibBytes = bytes.data() + fib;
    const quint16 ident = qFromLittleEndian<quint16>(fibBytes);
    // From here on, failures also carry the block's offset; the earlier ones leave fibOffset at
    // -1.
    if (ident != 0xA5EC)
        return { QStringLiteral("the File Information Block starts with 0x%1, not 0xA5EC")
                     .arg(ident, 4, 16, QLatin1Char('0')),
            fib };
    const quint16 flags = qFromLittleEndian<quint16>(fibBytes + 0x0A);
    if (flags & 0x0100)
        return { QStringLiteral("the document is encrypted"), fib };
    if (flags & 0x8000)
        return { QStringLiteral("the document is obfuscated"), fib };
    // Bit 0x0200 chooses between the two table streams, and only the chosen one has to exist.
    const QString table = (flags & 0x0200) ? QStringLiteral("1Table") : QStringLiteral("0Table");
    if (file.findStream(table) < 0)
        return { QStringLiteral("no %1 stream, which the File Information Block names").arg(table),
            fib };
    return { {}, fib };
}
