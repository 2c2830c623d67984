// SPDX-License-Identifier: MIT
#include "TForm1.h"

#include "Layout.h"
#include "LayoutScale.h"
#include "core/ResourceName.h"
#include "documents/ExtractAndOpen.h"
#include "platform/TButton.h"
#include "platform/TImage.h"
#include "platform/TPageControl.h"
#include "platform/TResourceStream.h"
#include "platform/TTabSheet.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A row's number as the buttons' names carry it.
std::u16string decimal(std::size_t number)
{
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

TForm1::TForm1()
    : TForm1(std::nullopt)
{ }

TForm1::TForm1(const TFontSpec &windowFont)
    : TForm1(std::optional<TFontSpec>(windowFont))
{ }

TForm1::TForm1(const std::optional<TFontSpec> &windowFont)
    : TForm(u"Form1")
{
    SetCaption(Layout::Caption);

    PageControl1 = new TPageControl(this);
    PageControl1->SetName(u"PageControl1");

    TabSheet1 = new TTabSheet(PageControl1, Layout::TabCaption);
    TabSheet1->SetName(u"TabSheet1");
    TabSheet1->SetAccessibleName(Layout::PageName);

    // One button per catalogue row, captioned with the row's caption; a click opens its row.
    for (std::size_t index = 0; index < Buttons.size(); ++index) {
        const TDocumentEntry &entry = DocumentCatalogue.Row(static_cast<int>(index) + 1);
        auto *button = new TButton(TabSheet1, entry.ButtonCaption);
        button->SetName(u"Button" + decimal(index + 1));
        button->SetAccessibleName(entry.ButtonCaption);
        button->SetOnClick([this, &entry] { ExtractAndOpen(entry, Handle()); });
        Buttons[index] = button;
    }

    Image1 = new TImage(TabSheet1);
    Image1->SetName(u"Image1");
    Image1->SetAccessibleName(Layout::ImageName);
    Image1->SetAccessibleDescription(Layout::ImageDescription);
    const TResourceStream cover(Resources::Cover, Resources::DataType);
    Image1->Picture().LoadFromMemory(cover.Memory(), cover.Size());

    // Fitted to the work area of the monitor at the window's place.
    SetPosition(Layout::ScreenPosition);
    if (windowFont)
        layOut(*windowFont, TextHeight(*windowFont));
    else
        fitToScreen(PixelsPerInch());
    std::vector<TWinControl *> tabOrder { PageControl1 };
    tabOrder.insert(tabOrder.end(), Buttons.begin(), Buttons.end());
    SetTabOrder(tabOrder);
    SetPosition(Layout::ScreenPosition);

    EnsureExtractionFolder();
}

void TForm1::ResolutionChanged(int pixelsPerInch)
{
    fitToScreen(pixelsPerInch);
}

void TForm1::fitToScreen(int pixelsPerInch)
{
    // The window as designed takes its 96 pixels per inch in the screen's own pixels; the layout
    // shrinks no further.
    const double ratio = DevicePixelRatio();
    const int lowest = static_cast<int>(std::ceil(Layout::DesignPixelsPerInch / ratio - 1e-9));
    const TBounds area = WorkArea();
    // Neighbouring resolutions share a font size: each is measured once.
    TFontSpec font;
    int textHeight = 0;
    const auto measure = [&](int resolution) {
        const TFontSpec wanted = WindowFontAt(resolution);
        if (wanted == font)
            return;
        font = wanted;
        textHeight = TextHeight(font);
    };
    const int fitting
        = ResolutionToFit(pixelsPerInch, lowest, { area.Width, area.Height }, [&](int resolution) {
              measure(resolution);
              return OuterSizeFor(TLayoutScale(textHeight)(Layout::ClientSize));
          });
    measure(fitting);
    layOut(font, textHeight);
}

void TForm1::layOut(const TFontSpec &windowFont, int textHeight)
{
    SetFont(windowFont);
    const TLayoutScale scale(textHeight);
    // The page control's and the page's fonts do not follow the window font, but grow with it;
    // the buttons follow the page's.
    PageControl1->SetFont(FontBeside(Layout::PageControlFont, windowFont));
    PageControl1->SetBounds(scale(Layout::PageControl));
    TabSheet1->SetFont(FontBeside(Layout::TabSheetFont, windowFont));
    for (std::size_t i = 0; i < Buttons.size(); ++i)
        Buttons[i]->SetBounds(scale(Layout::Buttons[i]));
    Image1->SetBounds(scale(Layout::Image));
    SetClientSize(scale(Layout::ClientSize));
}
