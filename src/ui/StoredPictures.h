#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tvm {

// The pictures the main window shows at start, taken from the pixels stored with the program
// when it was built: the same pictures QPixmap(resource) and QIcon(resource) give, without
// decoding a file or loading an image plugin. A resource that is not stored is read as usual.
QPixmap storedPixmap(const QString &resource);
QIcon storedIcon(const QString &resource);

}  // namespace tvm
