#include "ReadableColour.h"

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>
#include <QWidget>

#include <cmath>
#include <functional>
#include <utility>

namespace tvm {
namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// A background is dark when white text stands out on it more than black text does.
bool isDark(const QColor &background)
{
    return contrastRatio(background, Qt::white) > contrastRatio(background, Qt::black);
}

// What is drawn behind a widget's text in one colour group of the widget's palette.
using GroundColour = std::function<QColor(const QPalette &, QPalette::ColorGroup)>;

// The lightest colour a style paints down the middle of a panel, drawn small: the ground a
// light text has the least contrast on, where the panel has a gradient.
QColor lightestDrawn(const QColor &fill, const std::function<void(QPainter &, const QRect &)> &draw)
{
    constexpr int side = 48;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(fill);
    {
        QPainter painter(&image);
        draw(painter, image.rect());
    }
    // Clear of the frame's lines at the edges.
    QColor lightest = image.pixelColor(side / 2, side / 4);
    for (int y = side / 4; y <= side * 3 / 4; ++y) {
        const QColor c = image.pixelColor(side / 2, y);
        if (relativeLuminance(c) > relativeLuminance(lightest))
            lightest = c;
    }
    return lightest;
}

QColor sheetPage(const QTabWidget &sheet, QPalette::ColorGroup group)
{
    return lightestDrawn(
        sheet.palette().color(group, QPalette::Window), [&](QPainter &painter, const QRect &rect) {
            QStyleOptionTabWidgetFrame frame;
            frame.initFrom(&sheet);
            frame.palette.setCurrentColorGroup(group);
            frame.rect = rect;
            sheet.style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, &sheet);
        });
}

QColor buttonFace(const QWidget &button, const QPalette &palette, QPalette::ColorGroup group)
{
    return lightestDrawn(palette.color(group, QPalette::Window), [&](QPainter &painter, const QRect &rect) {
        QStyleOptionButton face;
        face.initFrom(&button);
        face.palette = palette;
        face.palette.setCurrentColorGroup(group);
        face.state = (face.state & ~QStyle::State_HasFocus) | QStyle::State_Raised;
        face.rect = rect;
        button.style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &face, &painter, &button);
    });
}

// Keeps a widget's fixed text colour readable over the life of the widget: a child of the
// widget, so it goes with it.
class FixedTextColour final : public QObject
{
public:
    FixedTextColour(QWidget *widget, const QColor &wanted, QPalette::ColorRole text, GroundColour ground)
        : QObject(widget)
        , m_widget(widget)
        , m_wanted(wanted)
        , m_text(text)
        , m_ground(std::move(ground))
    {
        widget->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The palette the widget now has comes with the event; setting the text role again
        // changes nothing the second time round, so this ends there.
        if (watched == m_widget && event->type() == QEvent::PaletteChange && !m_applying)
            apply();
        return false;
    }

private:
    void apply()
    {
        m_applying = true;
        QPalette p = m_widget->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, m_text, readableColour(m_wanted, m_ground(p, group)));
        m_widget->setPalette(p);
        m_applying = false;
    }

    QWidget *m_widget;
    QColor m_wanted;
    QPalette::ColorRole m_text;
    GroundColour m_ground;
    bool m_applying = false;
};

}  // namespace

double relativeLuminance(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableColour(const QColor &wanted, const QColor &background)
{
    if (!isDark(background) || contrastRatio(wanted, background) >= minimumTextContrast)
        return wanted;
    // The luminance grows with the lightness at a fixed hue and saturation: the least
    // lightness that reads is found by halving. White, at the top, always reads on a
    // background darker than the middle grey.
    const QColor hsl = wanted.toHsl();
    auto at = [&](int lightness) { return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness); };
    int low = hsl.lightness();
    int high = 255;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (contrastRatio(at(middle), background) >= minimumTextContrast)
            high = middle;
        else
            low = middle;
    }
    return at(high).toRgb();
}

void setFixedTextColour(QWidget *widget, const QColor &wanted, Ground ground)
{
    switch (ground) {
    case Ground::Window:
        new FixedTextColour(
            widget, wanted, QPalette::WindowText,
            [](const QPalette &p, QPalette::ColorGroup group) { return p.color(group, QPalette::Window); });
        return;
    case Ground::Base:
        new FixedTextColour(
            widget, wanted, QPalette::Text,
            [](const QPalette &p, QPalette::ColorGroup group) { return p.color(group, QPalette::Base); });
        return;
    case Ground::ButtonFace:
        new FixedTextColour(widget, wanted, QPalette::ButtonText,
                            [widget](const QPalette &p, QPalette::ColorGroup group) {
                                return buttonFace(*widget, p, group);
                            });
        return;
    }
}

void setFixedTextColourOnSheet(QWidget *widget, const QColor &wanted, const QTabWidget *sheet)
{
    // The sheet is the widget's sibling, made before it: its palette has changed by the time
    // the widget hears of a new scheme.
    new FixedTextColour(
        widget, wanted, QPalette::WindowText,
        [sheet = QPointer<const QTabWidget>(sheet)](const QPalette &p, QPalette::ColorGroup group) {
            return sheet ? sheetPage(*sheet, group) : p.color(group, QPalette::Window);
        });
}

}  // namespace tvm
