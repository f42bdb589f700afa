// The running program as a screen reader and a dark colour scheme meet it: the names Qt's
// accessibility interface gives the controls, and the fixed text colours as drawn on a light
// and on a dark desktop palette.
#include "support_app.h"

#include "printing/ReportPreviewWindow.h"
#include "report/PageImage.h"
#include "ui/ReadableColour.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTreeView>

using namespace tvm;
using namespace tvm::test;

namespace {

const QColor navy(0, 0, 128);
const QColor darkRed(128, 0, 0);
const QColor red(255, 0, 0);

// A desktop's dark scheme: light texts on a dark window, a dark but lighter base for entries.
QPalette darkScheme()
{
    return QPalette(Qt::white, QColor(0x42, 0x42, 0x45), QColor(0x97, 0x97, 0x97), QColor(0x30, 0x2f, 0x2e),
                    QColor(0x4a, 0x49, 0x47), Qt::white, Qt::white, QColor(0x3d, 0x3d, 0x3d),
                    QColor(0x22, 0x20, 0x20));
}

QString nameOf(QObject *o)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

// The controls of a window the focus can reach that a screen reader has no name for.
QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(window) || w->focusProxy())
            continue;
        if (nameOf(w).isEmpty())
            unnamed << w->objectName() + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
    }
    return unnamed;
}

// What a control's text looks like on screen: its ink is the pixel that stands out most from
// the ground, the ground the colour behind the text that the ink reads worst on. A label's or
// entry's ground is the colour most of its inside shows; a button's face may be a gradient,
// so its ground is every colour the face shows without its text along the text's lines.
struct Drawn
{
    QColor background;
    QColor ink;
};

QList<QColor> coloursOf(const QImage &image)
{
    QList<QColor> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!colours.contains(image.pixelColor(x, y)))
                colours << image.pixelColor(x, y);
    return colours;
}

Drawn drawn(QWidget *control)
{
    QWidget *window = control->window();
    // Inside the frame an entry or a button draws around its text.
    auto inside = [&] {
        const QRect area =
            QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(2, 2, -2, -2);
        return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage image = inside();
    QList<QColor> ground;
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        const QString text = button->text();
        button->setText(QString());
        const QImage face = inside();
        button->setText(text);
        // The face on the lines the text runs along.
        for (int y = 0; y < face.height(); ++y) {
            if (face.copy(0, y, face.width(), 1) == image.copy(0, y, image.width(), 1))
                continue;
            for (const QColor &c : coloursOf(face.copy(0, y, face.width(), 1)))
                if (!ground.contains(c))
                    ground << c;
        }
    } else {
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        ground << QColor(std::max_element(counts.cbegin(), counts.cend()).key());
    }
    auto worstGround = [&](const QColor &ink) {
        QColor worst = ground.front();
        for (const QColor &g : ground)
            if (contrastRatio(ink, g) < contrastRatio(ink, worst))
                worst = g;
        return worst;
    };
    Drawn d{ground.front(), ground.front()};
    for (const QColor &c : coloursOf(image)) {
        if (contrastRatio(c, worstGround(c)) > contrastRatio(d.ink, d.background))
            d = {worstGround(c), c};
    }
    return d;
}

int hueDistance(const QColor &a, const QColor &b)
{
    const int d = std::abs(a.toHsl().hslHue() - b.toHsl().hslHue());
    return std::min(d, 360 - d);
}

// One fixed-colour text as it was drawn, with the colour the layouts give it.
struct Seen
{
    QString what;
    QColor wanted;
    Drawn drawn;
};

std::vector<RosterContents> oneRoster()
{
    RosterContents r{QStringLiteral("Varsity"), QStringLiteral("Hawks"), storedDate(QStringLiteral("3/5/24")),
                     QStringLiteral("3-1"),     QStringLiteral("Win"),   0,
                     {QStringLiteral("Ann")}};
    return {r};
}

}  // namespace

class TestAccessibility final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QApplication::setPalette(m_palette); }

    void mainWindowAndFormNames();
    void previewNames();
    void fixedColoursOnTheScheme_data();
    void fixedColoursOnTheScheme();

private:
    const QPalette m_palette = QApplication::palette();
};

// The two lists speak their captions; every control the focus reaches in the main window and
// the roster form has a name.
void TestAccessibility::mainWindowAndFormNames()
{
    Session s;
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), oneRoster()));
    s.start();
    MainWindow &w = s.window();
    auto *matches = w.findChild<QTreeView *>(QStringLiteral("matchListView"));
    auto *players = w.findChild<QListView *>(QStringLiteral("playerListView"));
    QCOMPARE(nameOf(matches), QStringLiteral("Match Listing"));
    QCOMPARE(nameOf(players), QStringLiteral("Player List"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("listTitle"))->buddy(), matches);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("playerListTitle"))->buddy(), players);
    QCOMPARE(unnamedControls(&w), QStringList());

    QStringList unnamedInForm;
    QString cellName;
    s.modals.expect(QStringLiteral("Edit Game Roster"), [&](QWidget *form) {
        unnamedInForm = unnamedControls(form);
        cellName = nameOf(form->findChild<QWidget *>(QStringLiteral("cell11")));
        clickButton(form, QStringLiteral("cancelButton"));
    });
    s.trigger("rosterEdit");
    QVERIFY(s.modals.done());
    QCOMPARE(unnamedInForm, QStringList());
    QCOMPARE(cellName, QStringLiteral("Libero, game 1"));
}

// The preview's toolbar: its buttons by what they do, its boxes by their prompts.
void TestAccessibility::previewNames()
{
    QTemporaryDir dir;
    PageImage page(QRect(0, 0, 8500, 11000));
    {
        PageRecorder p(page);
        p.drawRect(QRectF(1000, 1000, 6500, 9000));
    }
    const QString file = dir.filePath(QStringLiteral("page1.pgi"));
    QVERIFY(page.save(file));
    ReportPreviewWindow preview(QStringList{file, file});
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const std::pair<const char *, const char *> names[] = {
        {"printButton", "Print"}, {"savePdfButton", "Save as PDF"}, {"exitButton", "Exit"},
        {"zoomButton", "Zoom"},   {"currentPage", "Page:"},         {"pagesAcross", "Across:"},
        {"pagesDown", "Down:"}};
    for (const auto &[object, name] : names)
        QCOMPARE(nameOf(preview.findChild<QWidget *>(QLatin1String(object))), QLatin1String(name));
    QCOMPARE(unnamedControls(&preview), QStringList());
}

void TestAccessibility::fixedColoursOnTheScheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Every fixed-colour text of the main window, the splash, the roster form and the About window
// as drawn: on the light scheme in the layouts' own colour, on the dark one in the same hue at
// 4.5:1 or more against what is drawn behind it.
void TestAccessibility::fixedColoursOnTheScheme()
{
    QFETCH(bool, dark);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The scheme is the application's palette before any window exists, as a desktop's
    // platform theme gives it.
    QApplication::setPalette(dark ? darkScheme() : QApplication::style()->standardPalette());
    Session s;
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), oneRoster()));
    std::vector<Seen> seen;
    s.modals.expect(QStringLiteral("splash"), [&](QWidget *splash) {
        for (QLabel *l : splash->findChildren<QLabel *>()) {
            if (l->text() == QLatin1String("Tavimar"))
                seen.push_back({QStringLiteral("splash title"), navy, drawn(l)});
        }
        seen.push_back({QStringLiteral("splash web site"), darkRed,
                        drawn(splash->findChild<QLabel *>(QStringLiteral("webSite")))});
    });
    s.start();
    MainWindow &w = s.window();
    for (const char *name : {"listTitle", "playerListTitle", "totalsLabel", "listByLabel"})
        seen.push_back({QString::fromLatin1(name), navy, drawn(w.findChild<QWidget *>(QLatin1String(name)))});

    s.modals.expect(QStringLiteral("Edit Game Roster"), [&](QWidget *form) {
        for (const char *name : {"rosterNameEdit", "opponentEdit", "winLossEdit"}) {
            auto *entry = form->findChild<QLineEdit *>(QLatin1String(name));
            // The entry with the focus opens with its text selected, drawn in the selection's colours.
            entry->deselect();
            seen.push_back({QString::fromLatin1(name), navy, drawn(entry)});
        }
        for (QLabel *l : form->findChildren<QLabel *>()) {
            if (l->text() == QLatin1String("3"))
                seen.push_back({QStringLiteral("column head 3"), navy, drawn(l)});
        }
        clickButton(form, QStringLiteral("cancelButton"));
    });
    s.trigger("rosterEdit");
    s.modals.expect(QStringLiteral("About Tavimar"), [&](QWidget *about) {
        for (QLabel *l : about->findChildren<QLabel *>()) {
            if (l->text().startsWith(QLatin1String("Tavimar Version")))
                seen.push_back({QStringLiteral("About title"), navy, drawn(l)});
        }
        seen.push_back(
            {QStringLiteral("About link"), red, drawn(about->findChild<QWidget *>(QStringLiteral("link")))});
        clickButton(about, QStringLiteral("OK"));
    });
    s.trigger("helpAbout");
    QVERIFY(s.modals.done());

    QCOMPARE(seen.size(), std::size_t(12));
    for (const Seen &t : seen) {
        const QString about = t.what + QStringLiteral(": ink ") + t.drawn.ink.name() + QStringLiteral(" on ")
                              + t.drawn.background.name();
        if (!dark) {
            QVERIFY2(t.drawn.ink == t.wanted, qPrintable(about));
            continue;
        }
        QVERIFY2(contrastRatio(t.drawn.background, Qt::white) > contrastRatio(t.drawn.background, Qt::black),
                 qPrintable(about));
        QVERIFY2(contrastRatio(t.drawn.ink, t.drawn.background) >= minimumTextContrast, qPrintable(about));
        QVERIFY2(hueDistance(t.drawn.ink, t.wanted) <= 3, qPrintable(about));
    }
}

TVM_GUI_TEST_MAIN(TestAccessibility, 1600, 1000)
#include "tst_accessibility.moc"
