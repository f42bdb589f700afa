#include "ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace tvm {

namespace {

// The frame the window manager puts around a window: the owner's, once it is shown, as the
// best measure of the frame this window will get (it has none of its own before it is shown).
QMargins frameOf(const QWidget &window)
{
    const QWidget *owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return {};
    const QRect outer = owner->frameGeometry();
    const QRect inner = owner->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

const QScreen *screenOf(const QWidget &window)
{
    const QWidget *owner = window.parentWidget() ? window.parentWidget()->window() : &window;
    const QScreen *screen = owner->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

QScrollArea *fitToScreen(QDialog &window, QSize size, const char *contentsName)
{
    const QScreen *screen = screenOf(window);
    const QMargins frame = frameOf(window);
    const QSize room = screen ? screen->availableGeometry().marginsRemoved(frame).size() : size;
    if (size.width() <= room.width() && size.height() <= room.height()) {
        window.setFixedSize(size);
        return nullptr;
    }

    auto *contents = new QWidget(&window);
    contents->setObjectName(QString::fromLatin1(contentsName));
    // In their stacking order, so that what lay over what still does; the focus chain is the
    // window's and stays as it was.
    const QList<QWidget *> controls = window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : controls) {
        if (w == contents || w->isWindow())
            continue;
        const bool hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
        const QRect at = w->geometry();
        w->setParent(contents);
        w->setGeometry(at);
        w->setVisible(!hidden);
    }
    contents->setFixedSize(size);

    auto *scroll = new QScrollArea(&window);
    scroll->setObjectName(QString::fromLatin1(contentsName) + QStringLiteral("_SCROLL"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // the controls keep their tab order, nothing between them
    scroll->setWidgetResizable(false);
    scroll->setWidget(contents);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // As large as the contents with the scroll bars they need, no larger than the room.
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    bool across = size.width() > room.width();
    bool down = size.height() > room.height();
    across = across || (down && size.width() + bar > room.width());
    down = down || (across && size.height() + bar > room.height());
    const QSize whole(size.width() + (down ? bar : 0), size.height() + (across ? bar : 0));
    // Fixed, as the window is where it fits: a window that can be resized gets the buttons to
    // maximise and minimise it, and a modal window minimised alone leaves the program blocked.
    window.setFixedSize(whole.boundedTo(room));

    // The control the focus moves to is scrolled into view, however it got there, with a
    // line of room around it for the hint that may come under it.
    const int margin = window.fontMetrics().height();
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll, margin](QWidget *, QWidget *now) {
        if (!now || !scroll->widget()->isAncestorOf(now))
            return;
        QWidget *control = now;
        while (control->parentWidget() != scroll->widget())
            control = control->parentWidget();
        scrollIntoView(*control, margin);
    });
    return scroll;
}

void scrollIntoView(QWidget &control, int margin)
{
    QWidget *contents = control.parentWidget();
    QWidget *viewport = contents ? contents->parentWidget() : nullptr;
    auto *scroll = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
    if (!scroll || scroll->widget() != contents)
        return;
    // The whole control, not only its text cursor (which is all the scroll area's own
    // look-up shows of an entry); one larger than the view is centred in it.
    const QRect at = control.geometry();
    const QSize view = scroll->viewport()->size();
    // Where the control fits in view together with all that lies left of or above it, the
    // view goes to that edge, so the control's prompt or row label is seen with it.
    if (at.right() + margin < view.width())
        scroll->horizontalScrollBar()->setValue(0);
    if (at.bottom() + margin < view.height())
        scroll->verticalScrollBar()->setValue(0);
    scroll->ensureVisible(at.center().x(), at.center().y(),
                          std::min(at.width() / 2 + margin, view.width() / 2),
                          std::min(at.height() / 2 + margin, view.height() / 2));
}

}  // namespace tvm
