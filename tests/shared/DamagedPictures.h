// SPDX-License-Identifier: MIT
#pragma once

// Damaged and unusual JPEG files, made from the cover, with the one answer both platforms' image
// tests expect of each: the same bytes are shown or refused alike on Linux and on Windows.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

enum class PictureAnswer {
    NoPicture, // the header cannot be read: the image is empty at once
    RefusedWhenDecoded, // the header reads, the pixels do not: empty once they are asked for
    Shown, // decoded whole, at the header's size
};

struct DamagedPicture
{
    const char *name;
    std::string bytes;
    PictureAnswer answer;
};

inline void PrintTo(const DamagedPicture &c, std::ostream *out)
{
    *out << c.name;
}

// Where the picture's scan data begins: just after its first start-of-scan header; 0 when there
// is none.
inline std::size_t ScanDataStart(const std::string &jpeg)
{
    const std::size_t sos = jpeg.find("\xFF\xDA");
    if (sos == std::string::npos || sos + 4 > jpeg.size())
        return 0;
    const std::size_t length
        = std::size_t(std::uint8_t(jpeg[sos + 2])) << 8 | std::uint8_t(jpeg[sos + 3]);
    return sos + 2 + length;
}

inline std::vector<DamagedPicture> DamagedPictures(const std::string &cover)
{
    using enum PictureAnswer;
    const std::size_t frame = cover.find("\xFF\xC0");
    const std::size_t scan = ScanDataStart(cover);
    const auto withByte = [](std::string bytes, std::size_t at, char value) {
        bytes[at] = value;
        return bytes;
    };
    const auto inserted = [&](std::size_t at, const std::string &what) {
        return cover.substr(0, at) + what + cover.substr(at);
    };
    std::string garbled = cover;
    std::uint32_t state = 12345;
    for (std::size_t at = scan + 2000; at < scan + 3000; ++at) {
        state = state * 1103515245u + 12345u;
        garbled[at] = char(state >> 24);
    }
    return {
        { "EmptyData", std::string(), NoPicture },
        { "NotAJpeg", "GIF89a, or any other text that is no picture at all", NoPicture },
        { "StartOfImageOnly", cover.substr(0, 2), NoPicture },
        { "CutInTheQuantisationTables", cover.substr(0, 100), NoPicture },
        { "CutInTheFrameHeader", cover.substr(0, frame + 8), NoPicture },
        { "CutBeforeTheScanHeader", cover.substr(0, scan - 14), NoPicture },
        { "JunkBetweenHeaderSegments", inserted(20, "\x01\x02\x03"), NoPicture },
        { "FrameOfZeroWidth", withByte(withByte(cover, frame + 7, 0), frame + 8, 0), NoPicture },
        { "TwelveBitSamples", withByte(cover, frame + 4, 12), NoPicture },
        { "CutJustAfterTheScanHeader", cover.substr(0, scan), RefusedWhenDecoded },
        { "CutAtHalfItsLength", cover.substr(0, cover.size() / 2), RefusedWhenDecoded },
        { "CutBeforeItsLastScanBytes", cover.substr(0, cover.size() - 64), RefusedWhenDecoded },
        { "CutBeforeItsEndMarker", cover.substr(0, cover.size() - 2), RefusedWhenDecoded },
        { "GarbageInItsScan", garbled, RefusedWhenDecoded },
        { "SegmentInsideItsScan", inserted(scan + 2000, std::string("\xFF\xE1\x00\x04\x00\x00", 6)),
            RefusedWhenDecoded },
        { "RestartMarkerWithoutARestartInterval", inserted(scan + 2000, "\xFF\xD0"),
            RefusedWhenDecoded },
        { "EndMarkerInsideItsScan", inserted(scan + 2000, "\xFF\xD9"), RefusedWhenDecoded },
        { "CutInItsScanAndClosed", cover.substr(0, scan + 2000) + "\xFF\xD9", RefusedWhenDecoded },
        // Cameras and editors leave bytes after the end marker; they are not the picture's.
        { "TextAfterTheEndMarker", cover + "trailing bytes of another program", Shown },
        { "ZerosAfterTheEndMarker", cover + std::string(4096, '\0'), Shown },
        { "FillBytesBeforeTheEndMarker", inserted(cover.size() - 2, "\xFF\xFF"), Shown },
    };
}
