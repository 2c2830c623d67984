// SPDX-License-Identifier: MIT
// What the cover costs at its first paint, against the least any decoder of it must do.

#include "platform/TJPEGImage.h"
#include "platform/TResourceStream.h"
#include "platform/qt/NativeAccess.h"

#include <chrono>
#include <cstdio>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

namespace {

// The floor's time per decode in this run, for the ratio of the benchmark that follows it.
double floorNanoseconds = 0;

double nanosecondsPerIteration(
    std::chrono::steady_clock::time_point start, const benchmark::State &state)
{
    const std::chrono::duration<double, std::nano> elapsed
        = std::chrono::steady_clock::now() - start;
    return state.iterations() > 0 ? elapsed.count() / double(state.iterations()) : 0;
}

// libjpeg alone, the same bytes to the same RGB rows, into a buffer allocated once.
void BM_FloorPlainLibjpegDecode(benchmark::State &state)
{
    const TResourceStream cover(u"COVER", u"RT_RCDATA");
    const auto *bytes = reinterpret_cast<const unsigned char *>(cover.Memory());
    const auto size = static_cast<unsigned long>(cover.Size());
    std::vector<unsigned char> pixels(261 * 384 * 3);

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr errors;
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes, size);
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        const std::size_t stride = std::size_t(cinfo.output_width) * 3;
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels.data() + cinfo.output_scanline * stride;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    floorNanoseconds = nanosecondsPerIteration(start, state);
}

// Loading the cover and asking for its pixels, as the first paint does, on a fresh picture.
void BM_CoverFirstPaintDecode(benchmark::State &state)
{
    const TResourceStream cover(u"COVER", u"RT_RCDATA");

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        TJPEGImage picture;
        picture.LoadFromMemory(cover.Memory(), cover.Size());
        const QImage &bitmap = BitmapOf(picture);
        benchmark::DoNotOptimize(bitmap.constBits());
        if (bitmap.isNull())
            state.SkipWithError("the cover did not decode");
    }
    const double nanoseconds = nanosecondsPerIteration(start, state);
    if (floorNanoseconds > 0)
        state.counters["x_floor"] = nanoseconds / floorNanoseconds;
}

} // namespace

// The floor runs first, so that the ratio compares two measurements of the same run.
BENCHMARK(BM_FloorPlainLibjpegDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoverFirstPaintDecode)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
