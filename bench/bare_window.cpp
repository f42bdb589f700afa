// The anchor of the program's start-up: the least a Qt Widgets program does to put a window
// with a list on the screen. A QMainWindow whose central widget is an empty QTreeView, shown,
// and the process ends once the list has first been painted. It links the same Qt libraries
// as the program; the start-up benchmark times it as a whole process beside the program.

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QTreeView>

namespace {

// Ends the event loop after the first paint of the object it watches.
class QuitAfterPaint final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // After this paint has been delivered, as the program ends after its list's repaint.
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *list = new QTreeView(&window);
    window.setCentralWidget(list);
    QuitAfterPaint quit;
    list->viewport()->installEventFilter(&quit);
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
