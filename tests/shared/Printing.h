// SPDX-License-Identifier: MIT
#pragma once

#include "core/FontSpec.h"
#include "core/Geometry.h"
#include "core/Utf.h"

#include <ostream>

// How test failures show the program's own types.
inline void PrintTo(const TPoint &p, std::ostream *out)
{
    *out << '(' << p.X << ", " << p.Y << ')';
}

inline void PrintTo(const TSize &s, std::ostream *out)
{
    *out << s.Width << " x " << s.Height;
}

// The last two numbers are a size, not a right and bottom edge: { 8, 16, 257, 25 } prints as (8,
// 16) 257 x 25.
inline void PrintTo(const TBounds &b, std::ostream *out)
{
    *out << '(' << b.Left << ", " << b.Top << ") " << b.Width << " x " << b.Height;
}

// The name goes through UTF-8 because the stream takes narrow characters.
inline void PrintTo(const TFontSpec &f, std::ostream *out)
{
    *out << '"' << ToUtf8(f.Name) << "\" " << f.PixelHeight << " px" << (f.Bold ? " bold" : "");
}
