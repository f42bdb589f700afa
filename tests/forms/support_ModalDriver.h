#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace tvm::test {

// Runs `steps` on the modal window once the procedure about to be called has opened it.
// When the steps leave the window open (a failed check, say), it is closed afterwards so the
// procedure returns and the test goes on. Returns a flag that tells whether the steps ran.
std::shared_ptr<bool> whileModal(std::function<void(QWidget *)> steps);

// A control of the window by objectName; fails the test when there is none.
template <typename T>
T *control(QWidget *window, const QString &name)
{
    T *w = window ? window->findChild<T *>(name) : nullptr;
    if (!w)
        qWarning("no control %s", qPrintable(name));
    return w;
}

}  // namespace tvm::test
