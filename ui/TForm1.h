// SPDX-License-Identifier: MIT
#pragma once

#include "documents/DocumentCatalogue.h"
#include "platform/TForm.h"

#include <array>
#include <optional>

class TButton;
class TImage;
class TPageControl;
class TTabSheet;

// The program's one window: the cover picture and a button per document of the catalogue.
class TForm1 : public TForm
{
public:
    // Laid out for the window font at the screen's resolution, or at the largest resolution below
    // it at which the whole window fits the work area (ResolutionToFit), fonts included.
    TForm1();
    // The same window laid out for another window font, as on a machine where "MS Sans Serif"
    // resolves to a face of another text height.
    explicit TForm1(const TFontSpec &windowFont);

    TPageControl *PageControl1 = nullptr;
    TTabSheet *TabSheet1 = nullptr;
    // One per catalogue row, in its order: "Button1" is row 1's.
    std::array<TButton *, TDocumentCatalogue::Count> Buttons {};
    TImage *Image1 = nullptr;

protected:
    // Laid out again, fonts included, as if it had been built at this resolution on this screen.
    void ResolutionChanged(int pixelsPerInch) override;

private:
    explicit TForm1(const std::optional<TFontSpec> &windowFont);
    void fitToScreen(int pixelsPerInch);
    void layOut(const TFontSpec &windowFont, int textHeight);
};
