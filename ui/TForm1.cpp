// SPDX-License-Identifier: MIT
#include "TForm1.h"

#include "documents/ExtractAndOpen.h"
#include "platform/TButton.h"
#include "platform/TImage.h"
#include "resources/TResourceStream.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

#include <cmath>

namespace {

// Positions and sizes as designed, at text height 13.
constexpr QSize ClientSize(477, 289);
constexpr QPoint ScreenPosition(227, 285);
constexpr QRect PageControlRect(8, 8, 457, 273);
constexpr QRect ImageRect(288, 16, 153, 217);
constexpr int ButtonLeft = 8;
constexpr QSize ButtonSize(257, 25);
constexpr int ButtonTops[] = { 16, 64, 104, 152 };
constexpr int DesignFontPixels = 11;

class LayoutScale
{
public:
    explicit LayoutScale(int textHeight)
        : m_factor(double(textHeight) / TForm1::DesignTextHeight)
    { }

    int operator()(int value) const { return qRound(value * m_factor); }

    // Edges are scaled, and the size is what lies between them.
    QRect operator()(const QRect &r) const
    {
        const int left = (*this)(r.x());
        const int top = (*this)(r.y());
        return { left, top, (*this)(r.x() + r.width()) - left, (*this)(r.y() + r.height()) - top };
    }

    QSize operator()(const QSize &s) const { return { (*this)(s.width()), (*this)(s.height()) }; }

private:
    double m_factor;
};

QFont pageFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

QFont DesignWindowFont()
{
    QFont font = pageFont(DesignFontPixels, false);
    // At another resolution the font keeps its size in points.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const double dpi = screen->logicalDotsPerInchY();
        if (dpi > 0 && std::abs(dpi - 96.0) > 0.5)
            font.setPixelSize(qRound(DesignFontPixels * dpi / 96.0));
    }
    return font;
}

TForm1::TForm1(QWidget *parent)
    : TForm1(DesignWindowFont(), parent)
{ }

TForm1::TForm1(const QFont &windowFont, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Qorvane"));
    setFont(windowFont);

    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);

    const LayoutScale scale(QFontMetrics(font()).boundingRect(QStringLiteral("0")).height());
    const int pagePixels = scale(font().pixelSize() > 0 ? font().pixelSize() : DesignFontPixels);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFont(pageFont(pagePixels, true));
    PageControl1->setGeometry(scale(PageControlRect));
    PageControl1->setFocusPolicy(Qt::TabFocus);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet1->setFont(pageFont(pagePixels, false));
    // The page's own text colour, which no text on the page shows: buttons draw theirs in the
    // button-text colour.
    QPalette page = TabSheet1->palette();
    page.setColor(QPalette::WindowText, page.color(QPalette::Highlight));
    TabSheet1->setPalette(page);
    PageControl1->addTab(TabSheet1, QStringLiteral("- 1 -"));
    TabSheet1->setAccessibleName(QStringLiteral("Документы сборника"));

    // One button per catalogue row, captioned with the row's caption.
    auto addButton = [&](int row, void (TForm1::*handler)(QObject *)) {
        auto *button = new TButton(DocumentCatalogue.Row(row).ButtonCaption.toString(), TabSheet1);
        button->setObjectName(QStringLiteral("Button%1").arg(row));
        button->setAccessibleName(button->text());
        button->setGeometry(scale(QRect(QPoint(ButtonLeft, ButtonTops[row - 1]), ButtonSize)));
        button->SetOnClick([this, handler](QObject *sender) { (this->*handler)(sender); });
        return button;
    };
    Button1 = addButton(1, &TForm1::Button1Click);
    Button2 = addButton(2, &TForm1::Button2Click);
    Button3 = addButton(3, &TForm1::Button3Click);
    Button4 = addButton(4, &TForm1::Button4Click);

    Image1 = new TImage(TabSheet1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(scale(ImageRect));
    Image1->setAccessibleName(QStringLiteral("Обложка сборника"));
    Image1->setAccessibleDescription(QStringLiteral(
        "Обложка сборника «Планы счетов»: нормативные правовые акты о планах счетов"));
    const TResourceStream cover(QStringLiteral("COVER"), QStringLiteral("RT_RCDATA"));
    Image1->Picture().LoadFromMemory(cover.Memory(), cover.Size());

    setTabOrder(PageControl1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button4);

    setFixedSize(scale(ClientSize));
    move(ScreenPosition);

    EnsureExtractionFolder();
}

void TForm1::Button1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    ExtractAndOpen(DocumentCatalogue.Row(1), winId());
}

void TForm1::Button2Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    ExtractAndOpen(DocumentCatalogue.Row(2), winId());
}

void TForm1::Button3Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    ExtractAndOpen(DocumentCatalogue.Row(3), winId());
}

void TForm1::Button4Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    ExtractAndOpen(DocumentCatalogue.Row(4), winId());
}
