#include "SplashAbout.h"

#include "LayoutTable.h"

#include "core/Settings.h"
#include "core/SystemUi.h"
#include "ui/Fonts.h"
#include "ui/ReadableColour.h"

#include <tvm/Version.h>

#include <QDialog>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace tvm {

void showAbout(SystemUi &ui)
{
    QDialog about(ownerWindow(ui));
    about.setObjectName(QStringLiteral("about"));
    about.setWindowTitle(QObject::tr("About Tavimar"));
    about.setWindowIcon(QIcon(QStringLiteral(":/images/ghole.ico")));
    about.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint);
    about.setFont(layoutFont(Face::Window, 8));
    LayoutTable layout(about.font());

    auto *frame = new QFrame(&about);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    layout.add(frame, 5, 5, 240, 135);
    layout.add(textControl(&about, QObject::tr("Tavimar Version %1").arg(QStringLiteral(TVM_VERSION_STRING)),
                           layoutFont(Face::Heading, 14, true), navyColour),
               50, 12);

    auto *logo = new QLabel(&about);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")));
    layout.add(logo, 15, 35);

    const QFont bold = layoutFont(Face::Window, 8, true);
    layout.add(textControl(&about, QObject::tr("Written by:"), bold), 129, 48);
    layout.add(textControl(&about, settings::makerName(), bold), 129, 60);
    QLabel *copyright = textControl(&about, settings::copyrightLine(), bold);
    // The line may be longer than the space right of the logo: it wraps inside the frame.
    copyright->setWordWrap(true);
    copyright->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout.add(copyright, 129, 72, 112, 20);

    auto *link = new QPushButton(settings::webSiteText(), &about);
    link->setObjectName(QStringLiteral("link"));
    link->setFont(layoutFont(Face::Window, 12, true));
    setFixedTextColour(link, redColour, Ground::ButtonFace);
    link->setAutoDefault(false);
    layout.add(link, 53, 110, 150, 0);

    auto *ok = new QPushButton(QObject::tr("OK"), &about);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    layout.add(ok, 105, 152);
    layout.place();
    about.setFixedSize(layout.size(250, 170));
    centreOverParent(about);

    // Each press opens the maker's site again; a browser that does not start is ignored.
    QObject::connect(link, &QPushButton::clicked, &about, [&ui] { ui.openUrl(settings::webSiteAddress()); });
    QObject::connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
    ok->setFocus(Qt::OtherFocusReason);
    about.exec();
}

}  // namespace tvm
