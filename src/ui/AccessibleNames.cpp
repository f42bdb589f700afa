#include "AccessibleNames.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

namespace tvm {
namespace {

constexpr char kPlaceNamed[] = "tvmPlaceNamed";

// A drop-down box as Qt's own interface shows it (its list and its line edit as children,
// the actions that open and close the list), but named by its accessible name.
class PlaceNamedComboBox final : public QAccessibleWidget
{
public:
    explicit PlaceNamedComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return box()->accessibleName();
        case QAccessible::Value:
            return box()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        s.editable = box()->isEditable();
        return s;
    }

    int childCount() const override { return box()->lineEdit() ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->lineEdit())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->lineEdit() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QLineEdit *edit = box()->lineEdit();
        if (edit && edit->isVisible() && QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y))
            return QAccessible::queryAccessibleInterface(edit);
        return nullptr;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *placeNamedFactory(const QString &key, QObject *object)
{
    if (key != QLatin1String("QComboBox") || !object || !object->property(kPlaceNamed).toBool())
        return nullptr;
    return new PlaceNamedComboBox(static_cast<QComboBox *>(object));
}

}  // namespace

QString spokenLabel(const QString &labelText)
{
    QString text;
    text.reserve(labelText.size());
    for (qsizetype i = 0; i < labelText.size(); ++i) {
        // "&&" stands for one ampersand, a single one marks the mnemonic.
        if (labelText.at(i) == QLatin1Char('&') && ++i == labelText.size())
            break;
        text += labelText.at(i);
    }
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

void nameByLabel(QLabel *label, QWidget *control)
{
    label->setBuddy(control);
    control->setAccessibleName(spokenLabel(label->text()));
}

void nameByPlace(QComboBox *box, const QString &name)
{
    static const bool installed = [] {
        QAccessible::installFactory(placeNamedFactory);
        return true;
    }();
    Q_UNUSED(installed);
    box->setProperty(kPlaceNamed, true);
    // An interface made for the box before it was marked (a screen reader that looked at it
    // while it was being built) is Qt's own: it makes way for the box's new one.
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        iface && !dynamic_cast<PlaceNamedComboBox *>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    box->setAccessibleName(name);
    // The line edit inside the box speaks the same place when a reader lands on it.
    if (QLineEdit *edit = box->lineEdit())
        edit->setAccessibleName(name);
}

}  // namespace tvm
