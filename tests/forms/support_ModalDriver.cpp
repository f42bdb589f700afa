#include "support_ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <memory>

namespace tvm::test {

namespace {

void attempt(std::function<void(QWidget *)> steps, const std::shared_ptr<bool> &ran, int triesLeft)
{
    QTimer::singleShot(triesLeft == 100 ? 0 : 20, qApp, [steps = std::move(steps), ran, triesLeft] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            if (triesLeft > 0)
                attempt(steps, ran, triesLeft - 1);
            return;
        }
        *ran = true;
        steps(w);
        if (w->isVisible()) {
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
        }
    });
}

}  // namespace

std::shared_ptr<bool> whileModal(std::function<void(QWidget *)> steps)
{
    auto ran = std::make_shared<bool>(false);
    attempt(std::move(steps), ran, 100);
    return ran;
}

}  // namespace tvm::test
