#include "ImportPlayers.h"

#include "LayoutTable.h"

#include "core/ErrorState.h"
#include "core/SystemUi.h"
#include "season/PlayerImport.h"
#include "teamdata/PlayerNames.h"
#include "teamdata/ReportFailure.h"
#include "teamdata/TeamFile.h"
#include "ui/Fonts.h"
#include "ui/ReadableColour.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvm {

namespace {

const QString kCaption = QStringLiteral("Import Players");

// The preview's columns.
enum PreviewColumn {
    LineColumn,
    ActionColumn,
    NumberColumn,
    NameColumn,
    GridColumn,
    GradeColumn,
    PositionsColumn,
    NoteColumn,
    PreviewColumns
};

// The plan in the table, one row per row of the list.
void showPlan(QTableWidget &table, const ImportPlan &plan)
{
    table.setSortingEnabled(false);
    table.setRowCount(static_cast<int>(plan.rows.size()));
    for (int r = 0; r < table.rowCount(); ++r) {
        const ImportRow &row = plan.rows[static_cast<std::size_t>(r)];
        const QString texts[PreviewColumns] = {QString::number(row.line),
                                               actionText(row.action),
                                               row.player.number,
                                               row.player.shownName(),
                                               row.gridName,
                                               row.player.grade,
                                               row.player.positions,
                                               row.note};
        for (int c = 0; c < PreviewColumns; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c == LineColumn)
                item->setData(Qt::DisplayRole, row.line);  // sorts as a number
            if (row.action == ImportRow::Action::Skip)
                item->setForeground(table.palette().color(QPalette::Disabled, QPalette::Text));
            table.setItem(r, c, item);
        }
    }
    table.setSortingEnabled(true);
    table.sortByColumn(table.horizontalHeader()->sortIndicatorSection(),
                       table.horizontalHeader()->sortIndicatorOrder());
    table.resizeColumnsToContents();
}

class ImportDialog final : public QDialog
{
public:
    ImportDialog(QWidget *owner, const QString &listName, const PlayerListFile &list,
                 const TeamRoster &roster, const QStringList &rosterNames);
    const ImportPlan &plan() const { return m_plan; }

private:
    QComboBox *columnChoice(const char *name, int guessed);
    ImportColumns chosenColumns() const;
    void replan();

    const PlayerListFile &m_list;
    const TeamRoster &m_roster;
    const QStringList &m_rosterNames;
    ImportPlan m_plan;
    QTableWidget *m_table = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_ok = nullptr;
    std::vector<QComboBox *> m_columns;  // in the order of ImportColumns' fields
};

ImportDialog::ImportDialog(QWidget *owner, const QString &listName, const PlayerListFile &list,
                           const TeamRoster &roster, const QStringList &rosterNames)
    : QDialog(owner)
    , m_list(list)
    , m_roster(roster)
    , m_rosterNames(rosterNames)
{
    setObjectName(QStringLiteral("importPlayers"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFont(layoutFont(Face::Window, 8));
    const QFont bold = layoutFont(Face::Window, 8, true);

    auto *source = new QLabel(QObject::tr("Players of %1 (%2 rows under the header on line %3):")
                                  .arg(listName)
                                  .arg(list.rows.size())
                                  .arg(list.headerLine),
                              this);
    source->setTextFormat(Qt::PlainText);
    source->setFont(bold);

    const ImportColumns guessed = guessColumns(list.header);
    auto *choices = new QFormLayout;
    const std::pair<const char *, QString> kinds[] = {
        {"numberColumn", QObject::tr("N&umber:")},        {"nameColumn", QObject::tr("&Name:")},
        {"firstNameColumn", QObject::tr("&First name:")}, {"lastNameColumn", QObject::tr("&Last name:")},
        {"gradeColumn", QObject::tr("&Grade:")},          {"positionsColumn", QObject::tr("&Positions:")}};
    const int guesses[] = {guessed.number,   guessed.name,  guessed.firstName,
                           guessed.lastName, guessed.grade, guessed.positions};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        QComboBox *combo = columnChoice(kinds[i].first, guesses[i]);
        auto *label = new QLabel(kinds[i].second, this);
        label->setBuddy(combo);
        label->setFont(bold);
        choices->addRow(label, combo);
        m_columns.push_back(combo);
    }
    auto *columnsNote = new QLabel(
        QObject::tr(
            "The columns come from the list's header; choose others where they are wrong. A name "
            "column is needed, or first and last name. An empty cell leaves a player's field as it is."),
        this);
    columnsNote->setWordWrap(true);
    auto *top = new QHBoxLayout;
    top->addLayout(choices);
    top->addWidget(columnsNote, 1, Qt::AlignTop);

    m_table = new QTableWidget(0, PreviewColumns, this);
    m_table->setObjectName(QStringLiteral("importPreview"));
    m_table->setHorizontalHeaderLabels({QObject::tr("Line"), QObject::tr("Action"), QObject::tr("Number"),
                                        QObject::tr("Name"), QObject::tr("Grid name"), QObject::tr("Grade"),
                                        QObject::tr("Positions"), QObject::tr("What happens")});
    m_table->horizontalHeader()->setFont(bold);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false);
    m_table->horizontalHeader()->setSortIndicator(LineColumn, Qt::AscendingOrder);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("importSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setFont(bold);

    m_ok = new QPushButton(QObject::tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QObject::tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(source);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);

    for (QComboBox *combo : m_columns)
        connect(combo, &QComboBox::currentIndexChanged, this, &ImportDialog::replan);
    replan();
    const int charWidth = QFontMetrics(font()).averageCharWidth();
    resize(charWidth * 130, QFontMetrics(font()).height() * 36);
}

QComboBox *ImportDialog::columnChoice(const char *name, int guessed)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QLatin1String(name));
    combo->addItem(QObject::tr("(none)"), -1);
    for (qsizetype i = 0; i < m_list.header.size() && i < kMostImportColumns; ++i) {
        const QString title = m_list.header.at(i).simplified();
        combo->addItem(title.isEmpty() ? QObject::tr("column %1").arg(i + 1) : title, static_cast<int>(i));
    }
    combo->setCurrentIndex(guessed + 1);
    return combo;
}

ImportColumns ImportDialog::chosenColumns() const
{
    const auto at = [this](std::size_t i) { return m_columns[i]->currentData().toInt(); };
    ImportColumns c;
    c.number = at(0);
    c.name = at(1);
    c.firstName = at(2);
    c.lastName = at(3);
    c.grade = at(4);
    c.positions = at(5);
    return c;
}

void ImportDialog::replan()
{
    const ImportColumns columns = chosenColumns();
    if (!columns.hasName()) {
        m_plan = {};
        m_table->setRowCount(0);
        m_summary->setText(QObject::tr("Choose the column of names, or of first and last names."));
        setFixedTextColour(m_summary, redColour);
        m_ok->setEnabled(false);
        return;
    }
    m_plan = planImport(m_list, columns, m_roster, m_rosterNames);
    showPlan(*m_table, m_plan);
    m_summary->setText(QObject::tr("%1 to add, %2 to change, %3 to skip.")
                           .arg(m_plan.added)
                           .arg(m_plan.changed)
                           .arg(m_plan.skipped));
    setFixedTextColour(m_summary, navyColour);
    m_ok->setEnabled(m_plan.added + m_plan.changed > 0);
}

}  // namespace

bool importPlayers(SystemUi &ui, TeamFile &file, const NameTable &playerNames)
{
    if (!file.isOpen())
        return false;
    const QString path = ui.openFileName(QObject::tr("Import Players from a List"), QString(),
                                         QStringLiteral("Lists of players|*.csv;*.xlsx|CSV|*.csv|Excel "
                                                        "workbook|*.xlsx|All files|*"));
    if (path.isEmpty())
        return false;
    PlayerListFile list;
    QString why;
    if (!readPlayerList(path, list, why)) {
        ui.message(QObject::tr("The list could not be read: %1.").arg(why), kCaption,
                   SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
        return false;
    }
    TeamRoster roster;
    if (!readTeamRoster(file, roster)) {
        reportFailure(ui, file.error(), kCaption);
        return false;
    }
    QStringList rosterNames;
    for (qsizetype i = 0; i < playerNames.size(); ++i)
        rosterNames << playerNames.name(i);
    ImportDialog dialog(ownerWindow(ui), QFileInfo(path).fileName(), list, roster, rosterNames);
    centreOverParent(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!writeTeamRoster(file, dialog.plan().roster)) {
        ui.message(QObject::tr("The players were not imported: %1").arg(describeError(file.error())),
                   kCaption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
        return false;
    }
    return true;
}

}  // namespace tvm
