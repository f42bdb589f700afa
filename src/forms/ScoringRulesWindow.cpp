/*
 * Shows a modal dialog for editing a team's scoring rules and writes them back to the caller only
 * when OK is accepted. The entries themselves hold the working state: one lambda reads them into a
 * ScoringRules, and another runs after each change to lock entries, set the fixed values and show
 * either a summary or the problem. The entries are loaded first, brought into line by one direct
 * call, and only then connected to their signals.
 */
#include "ScoringRulesWindow.h"

#include "LayoutTable.h"

#include "core/SystemUi.h"
#include "teamdata/ScoringRules.h"
#include "ui/Fonts.h"
#include "ui/ReadableColour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvm {

namespace {

using Kind = ScoringRules::Kind;

// The order here is also the order of the list in the dialog: an index in the combo box is an
// index into this array, in both directions.
constexpr Kind kinds[] = {Kind::BestOfThree, Kind::BestOfFive, Kind::FixedGames, Kind::Custom};

// The points named in the texts must agree with those the dialog sets for the same kind, such as
// 25 and 15 for best of three.
QString kindText(Kind kind)
{
    switch (kind) {
    case Kind::BestOfThree:
        return QObject::tr("Best of three (25, 25, 15)");
    case Kind::BestOfFive:
        return QObject::tr("Best of five (25, 25, 25, 25, 15)");
    case Kind::FixedGames:
        return QObject::tr("A fixed number of games to 25 (pool play)");
    case Kind::Custom:
        return QObject::tr("Custom points, deciding game and cap");
    }
    return {};
}

// The parent owns the box. A value set outside low to high is brought to the nearer end by the
// box.
QSpinBox *spin(QWidget *parent, const char *name, int low, int high)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    return box;
}

}  // namespace

// Returns true with rules replaced, or false with rules as they were.
bool editScoringRules(SystemUi &ui, ScoringRules &rules)
{
    QDialog dialog(ownerWindow(ui));
    dialog.setObjectName(QStringLiteral("scoringRules"));
    dialog.setWindowTitle(QObject::tr("Scoring Rules"));
    dialog.setWindowFlags(boxWindowFlags);
    dialog.setFont(layoutFont(Face::Window, 9));

    auto *kind = new QComboBox(&dialog);
    kind->setObjectName(QStringLiteral("kindBox"));
    for (Kind k : kinds)
        kind->addItem(kindText(k));
    QSpinBox *games = spin(&dialog, "gamesBox", 1, maxGames);
    QSpinBox *points = spin(&dialog, "pointsBox", 1, 99);
    QSpinBox *deciding = spin(&dialog, "decidingBox", 1, 99);
    auto *capped = new QCheckBox(QObject::tr("&Cap a game at"), &dialog);
    capped->setObjectName(QStringLiteral("capCheck"));
    QSpinBox *cap = spin(&dialog, "capBox", 1, 99);
    auto *summary = new QLabel(&dialog);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWordWrap(true);
    auto *message = new QLabel(&dialog);
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);
    setFixedTextColour(message, redColour, Ground::Window);

    auto *form = new QFormLayout;
    form->addRow(QObject::tr("&Match:"), kind);
    form->addRow(QObject::tr("&Games in a match:"), games);
    form->addRow(QObject::tr("&Points to win a game:"), points);
    form->addRow(QObject::tr("Points to win the &deciding game:"), deciding);
    form->addRow(capped, cap);
    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("helpButton"));
    auto *column = new QVBoxLayout(&dialog);
    column->addWidget(new QLabel(QObject::tr("How this team's games and matches are won. Every game is won "
                                             "by a lead of two, or by reaching the cap when there is one."),
                                 &dialog));
    // The label was made without a variable, so it is reached as the column's first item; anything
    // added above it would take the property instead.
    column->itemAt(0)->widget()->setProperty("wordWrap", true);
    column->addLayout(form);
    column->addWidget(summary);
    column->addWidget(message);
    column->addWidget(buttons);

    // The rules the entries show; the kinds with set points show theirs and lock them.
    const auto shown = [&] {
        ScoringRules r;
        // A combo box without a selection gives -1, which is read as the first kind.
        r.kind = kinds[std::max(0, kind->currentIndex())];
        r.games = games->value();
        r.points = points->value();
        r.decidingPoints = deciding->value();
        // Zero stands for no cap. The box starts at 1, so only the unticked check box gives zero.
        r.cap = capped->isChecked() ? cap->value() : 0;
        return r;
    };
    // Setting an entry below emits its change signal, which would run follow again while the
    // entries are half set; this flag makes that inner call return at once.
    bool settingUp = false;
    const auto follow = [&] {
        if (settingUp)
            return;
        settingUp = true;
        const Kind k = kinds[std::max(0, kind->currentIndex())];
        const bool custom = k == Kind::Custom;
        // Custom has no branch, so it starts from what the kind before it left: after best of five
        // that is 5 games, 25 points and 15 in the deciding game, uncapped.
        if (k == Kind::BestOfThree || k == Kind::BestOfFive) {
            games->setValue(k == Kind::BestOfThree ? 3 : 5);
            points->setValue(25);
            deciding->setValue(15);
            capped->setChecked(false);
        } else if (k == Kind::FixedGames) {
            points->setValue(25);
            capped->setChecked(false);
        }
        games->setEnabled(k == Kind::FixedGames || custom);
        // A best-of match has an odd number of games; the box steps over the even ones.
        games->setSingleStep(custom ? 2 : 1);
        points->setEnabled(custom);
        deciding->setEnabled(custom);
        capped->setEnabled(custom);
        // Read after the branches above, which may have just cleared the check box.
        cap->setEnabled(custom && capped->isChecked());
        settingUp = false;
        const ScoringRules r = shown();
        const QString problem = r.problem();
        summary->setText(problem.isEmpty() ? r.describe() : QString());
        message->setText(problem);
    };

    settingUp = true;
    kind->setCurrentIndex(
        static_cast<int>(std::find(std::begin(kinds), std::end(kinds), rules.kind) - std::begin(kinds)));
    games->setValue(rules.games);
    points->setValue(rules.points);
    deciding->setValue(rules.decidingPoints);
    capped->setChecked(rules.cap != 0);
    // With no cap stored, the box still gets a starting value for when the cap is ticked: 25
    // points give 27, 30 give 32, and 15 give 27.
    cap->setValue(rules.cap != 0 ? rules.cap : std::max(rules.points + 2, 27));
    settingUp = false;
    // Nothing is connected yet, so the first locking and summary need this direct call.
    follow();

    // The lambdas refer to locals of this function, which outlive their use because exec returns
    // only once the dialog has closed.
    QObject::connect(kind, &QComboBox::currentIndexChanged, &dialog, follow);
    for (QSpinBox *box : {games, points, deciding, cap})
        QObject::connect(box, &QSpinBox::valueChanged, &dialog, follow);
    QObject::connect(capped, &QCheckBox::toggled, &dialog, follow);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [&ui] { ui.showHelp(QStringLiteral("~rules")); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // Rules that cannot be are refused where the coach sees why; nothing changes.
        const ScoringRules r = shown();
        if (const QString problem = r.problem(); !problem.isEmpty()) {
            message->setText(problem);
            ui.beep();
            return;
        }
        dialog.accept();
    });

    kind->setFocus(Qt::OtherFocusReason);
    // Centred at the size its layout gives, not at the size of a window not yet shown.
    dialog.adjustSize();
    centreOverParent(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The closed dialog's entries still hold their values, so they can be read here.
    rules = shown();
    return true;
}

}  // namespace tvm
