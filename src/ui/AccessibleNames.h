#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QWidget;

namespace tvm {

// The name a screen reader speaks for a control that a label names: the label's text without
// its mnemonic mark and its closing colon ("&Page:" is "Page").
QString spokenLabel(const QString &labelText);

// Ties a label to the control it names: the label's mnemonic moves the focus there, and a
// screen reader speaks the label as the control's name. The name is set on the control as
// well, since the lists' accessible interface does not look for a label.
void nameByLabel(QLabel *label, QWidget *control);

// Names an editable drop-down box by its place in the window ("Libero, game 1"). Qt's own
// interface for a drop-down box on this platform gives its text as its name; a box named here
// gets an interface that speaks the place as its name and the text as its value.
void nameByPlace(QComboBox *box, const QString &name);

}  // namespace tvm
