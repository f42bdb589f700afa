#include "RosterForm.h"
#include "RosterFormWindow.h"

#include "EntryValidator.h"
#include "LayoutTable.h"
#include "NameCompleter.h"
#include "ScreenFit.h"

#include "browser/PlayerList.h"
#include "core/SystemUi.h"
#include "teamdata/DayNumber.h"
#include "teamdata/RosterRecord.h"
#include "ui/AccessibleNames.h"
#include "ui/Fonts.h"
#include "ui/ReadableColour.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tvm {
namespace {

// The position rows of the grid in screen order: record row, label, y, and the row's name as
// a screen reader speaks it (the three bench rows told apart, the captain spelt out).
struct GridRow
{
    int record;
    const char *label;
    double y;
    const char *spoken;
};
constexpr GridRow kGridRows[] = {
    {1, "Libero:", 74, "Libero"},          {2, "Setter:", 86, "Setter"},
    {3, "Setter/B:", 98, "Setter/B"},      {4, "Outside:", 110, "Outside"},
    {5, "Outside/B:", 122, "Outside/B"},   {6, "Weakside:", 134, "Weakside"},
    {7, "Weakside/B:", 146, "Weakside/B"}, {8, "Middle:", 158, "Middle"},
    {9, "Middle/B:", 170, "Middle/B"},     {10, "Bench:", 182, "Bench 1"},
    {11, "Bench:", 194, "Bench 2"},        {12, "Bench:", 206, "Bench 3"},
    {14, "Captian:", 230, "Captain"},
};
constexpr int kGames = 5;
constexpr double kGameX[kGames] = {66, 140, 216, 291, 367};
constexpr double kHeadX[kGames] = {96, 170, 246, 321, 397};
constexpr double kHeadY = 63;
constexpr double kLabelX = 13;
constexpr double kScoreY = 242;
constexpr int kListRows = 8;
// The longest date the date entry reads: mm/dd/yyyy.
constexpr int kLongestDate = 10;

QFont sans(double points, bool bold = false) { return layoutFont(Face::Window, points, bold); }

// A grid cell's name for a screen reader: its row and its game.
QString placeName(const QString &row, int game) { return QObject::tr("%1, game %2").arg(row).arg(game); }

// A line edit draws its text a pixel inside its contents on each side and clips it there, so
// its text needs the font's whole height (descenders included) plus those two pixels plus
// whatever frame the style draws.
int lineEditHeight(const QLineEdit &edit)
{
    constexpr int probe = 100;
    QStyleOptionFrame opt;
    opt.initFrom(&edit);
    opt.rect = QRect(0, 0, std::max(edit.width(), 1), probe);
    opt.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &edit)
                                    : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QMargins text = edit.textMargins();
    const int frame = probe - edit.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &edit).height();
    return QFontMetrics(edit.font()).height() + 2 + frame + text.top() + text.bottom();
}

// A cell's line edit sits in the combo box's edit field; the rest is the box's own frame.
int comboHeight(const QComboBox &combo)
{
    constexpr int probe = 100;
    QStyleOptionComboBox opt;
    opt.initFrom(&combo);
    opt.rect = QRect(0, 0, std::max(combo.width(), 1), probe);
    opt.editable = combo.isEditable();
    opt.frame = combo.hasFrame();
    opt.subControls = QStyle::SC_All;
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField,
                                                      &combo);
    return lineEditHeight(*combo.lineEdit()) + probe - field.height();
}

// Grows a control placed from the layout table to the height its text needs, about the same
// middle line, so its text stays level with its prompt.
void growToText(QWidget *control, int needed)
{
    const QRect r = control->geometry();
    if (needed <= r.height())
        return;
    const int extra = needed - r.height();
    control->setGeometry(r.x(), r.y() - extra / 2, r.width(), needed);
}

}  // namespace

RosterForm::RosterForm(SystemUi &ui, ListNotices &notices, const ErrorState &error, RosterRecord &record,
                       PlayerNames &playerNames, PlayerListModel &players, NameTable &opponents,
                       const QString &title, QAbstractItemModel *cellOffers)
    : QDialog(ownerWindow(ui))
    , m_ui(ui)
    , m_notices(notices)
    , m_error(error)
    , m_record(record)
    , m_playerNames(playerNames)
    , m_opponentNames(opponents)
    , m_opponents(opponents)
    , m_cellOffers(cellOffers)
{
    setWindowTitle(title);
    setWindowIcon(QIcon(QStringLiteral(":/images/ghole.ico")));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("rosterForm"));
    setFont(sans(8));
    // The layout's entries are 9 and 10 units high, about one line of their font: thin frames
    // and no inner padding, so the text is not clipped. Only the form's own controls: the help
    // window opened from the form is its child too and keeps its usual look.
    // On a small screen the controls lie on rosterFormContents, inside a scroll area (see below).
    setStyleSheet(QStringLiteral(
        "#rosterForm > QLineEdit, #rosterFormContents > QLineEdit"
        " { border: 1px solid palette(mid); padding: 0px; background: palette(base); }"
        "#rosterForm > QComboBox > QLineEdit, #rosterFormContents > QComboBox > QLineEdit { border: none; }"
        "#rosterForm > QComboBox, #rosterFormContents > QComboBox { padding: 0px 0px 0px 1px; }"
        // A marked entry or cell: a warning's colour behind the text, which stays readable.
        "#rosterForm QLineEdit[mark=\"true\"], #rosterFormContents QLineEdit[mark=\"true\"],"
        " #rosterForm > QComboBox[mark=\"true\"], #rosterFormContents > QComboBox[mark=\"true\"]"
        " { background: #ffd27f; }"));
    LayoutTable layout(font());

    const QFont prompt = sans(9, true);
    const QFont navyEntry = sans(9, true);
    std::vector<QWidget *> tabOrder;

    // Each prompt names the entry after it, also for a screen reader.
    QLabel *lastPrompt = nullptr;
    auto promptAt = [&](const QString &text, double x, double y) {
        lastPrompt = textControl(this, text, prompt);
        layout.add(lastPrompt, x, y);
    };
    auto entryAt = [&](QWidget *control, double x, double y, double w) {
        nameByLabel(lastPrompt, control);
        tabOrder.push_back(control);
        layout.add(control, x, y, w, 9);
    };
    promptAt(tr("Roster Name:"), 5, 10);
    entryAt(entry("rosterNameEdit", record.rosterName, 37, navyEntry, true), 60, 10, 100);
    promptAt(tr("Opponent:"), 5, 25);
    QLineEdit *opponent = entry("opponentEdit", record.opponent, 37, navyEntry, true);
    opponent->setCompleter(completer(&m_opponents, opponent));
    entryAt(opponent, 60, 25, 100);
    promptAt(tr("Date:"), 187, 10);
    m_date = entry("dateEdit", record.date, kLongestDate, font(), false, Kind::Date);
    m_date->setToolTip(EntryValidator::dateHint());
    entryAt(m_date, 229, 10, 50);
    promptAt(tr("Score:"), 187, 25);
    entryAt(entry("matchScoreEdit", record.matchScore, 20, font(), false), 229, 25, 50);
    promptAt(tr("Win/Loss:"), 187, 40);
    entryAt(entry("winLossEdit", record.winLoss, 20, navyEntry, true), 229, 40, 50);
    // Beside the header's entries, under the opponent, where the layout leaves room.
    m_fill = new QToolButton(this);
    m_fill->setObjectName(QStringLiteral("fillButton"));
    m_fill->setText(tr("Fill from games"));
    m_fill->setToolTip(tr("Fill in the match score and win/loss that the game scores give"));
    m_fill->setFont(sans(8));
    m_fill->setFocusPolicy(Qt::StrongFocus);
    layout.add(m_fill, 60, 36, 100, 9);
    tabOrder.push_back(m_fill);
    connect(m_fill, &QToolButton::clicked, this, [this] { fillFromGames(false); });

    // The hint goes under the control it is about when there is one to show; it is drawn
    // over whatever lies below that control and lets clicks pass through to it.
    m_message = textControl(this, QString(), sans(8), redColour);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setAutoFillBackground(true);
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_message->hide();

    m_save = button("saveButton", tr("Save"), tr("Save Round and Exit"), QStringLiteral(":/images/save.ICO"));
    m_cancel = button("cancelButton", tr("Cancel"), tr("Exit without saving"),
                      QStringLiteral(":/images/cancel4.ICO"));
    QToolButton *help = button("helpButton", tr("Help"), tr("Help"), QStringLiteral(":/images/Help4.ICO"));
    layout.add(m_save, 300, 10, 37, 37);
    layout.add(m_cancel, 350, 10, 37, 37);
    layout.add(help, 400, 10, 37, 37);
    tabOrder.insert(tabOrder.end(), {m_save, m_cancel, help});
    connect(m_save, &QToolButton::clicked, this, &RosterForm::save);
    connect(m_cancel, &QToolButton::clicked, this, &RosterForm::reject);
    connect(help, &QToolButton::clicked, this, [this] { m_ui.showHelp(QStringLiteral("~quiladd")); });

    // The tab sheet lies beneath the grid; the grid's positions are the window's own, as
    // the layout gives them, so its controls are the window's children stacked above it.
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("rosterTabs"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("rosterPage"));
    tabs->addTab(page, tr("Games"));
    tabs->tabBar()->setFont(sans(10, true));
    layout.add(tabs, 5, 45, 442, 222);
    tabOrder.push_back(tabs);

    const QFont head = sans(9, true);
    for (int game = 1; game <= kGames; ++game) {
        // The heads lie over the sheet's page, which is what they are read against.
        QLabel *number = textControl(this, QString::number(game), head);
        setFixedTextColourOnSheet(number, navyColour, tabs);
        layout.add(number, kHeadX[game - 1], kHeadY);
    }

    const QFont rowLabel = sans(8, true);
    // Row labels are as high as their cells, their text centred on the cell's line.
    auto rowText = [&](const QString &text) {
        QLabel *l = textControl(this, text, rowLabel);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    for (const GridRow &row : kGridRows) {
        QLabel *label = rowText(QString::fromLatin1(row.label));
        layout.add(label, kLabelX, row.y, layout.units().unitsX(label->sizeHint().width()) + 1, 10);
        for (int game = 1; game <= kGames; ++game) {
            QComboBox *box = cell(row.record, game, players);
            // A cell is spoken by its place: its text is the player's name, which says nothing
            // of where the player stands.
            nameByPlace(box, placeName(QString::fromLatin1(row.spoken), game));
            tabOrder.push_back(box);
            layout.add(box, kGameX[game - 1], row.y, 71, 10);
        }
    }
    QLabel *scoreLabel = rowText(tr("Score:"));
    layout.add(scoreLabel, kLabelX, kScoreY, layout.units().unitsX(scoreLabel->sizeHint().width()) + 1, 9);
    for (int game = 1; game <= kGames; ++game) {
        const QByteArray name = "gameScore" + QByteArray::number(game);
        tabOrder.push_back(entry(name.constData(), record.gameScore(game), 20, font(), false, Kind::Score));
        tabOrder.back()->setAccessibleName(placeName(tr("Score"), game));
        layout.add(tabOrder.back(), kGameX[game - 1], kScoreY, 71, 9);
    }

    layout.place();
    // The layout's heights leave no room for a frame around a whole line of text (less still
    // for the bold 9-point entries), and a line edit clips what does not fit: the descenders.
    // Each entry and cell is as tall as its text needs, at least as tall as the layout gives.
    for (const auto &b : m_bindings) {
        if (auto *combo = qobject_cast<QComboBox *>(b->control))
            growToText(combo, comboHeight(*combo));
        else
            growToText(b->edit, lineEditHeight(*b->edit));
    }
    // The tab sheet stays beneath everything placed over it.
    tabs->lower();
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    fitToScreen(*this, layout.size(450, 270), "rosterFormContents");
    centreOverParent(*this);

    m_loading = true;
    for (const auto &b : m_bindings) {
        if (auto *combo = qobject_cast<QComboBox *>(b->control)) {
            // A listed name is the cell's current entry, so its list opens at that name and
            // the wheel steps to the names beside it.
            const QString name = b->load();
            combo->setCurrentIndex(
                name.isEmpty() ? -1 : combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
            combo->setEditText(name);
        } else {
            b->edit->setText(b->load());
        }
        b->opened = b->edit->text();
        b->tip = b->control->toolTip();
    }
    m_loading = false;
    updateMarks();

    tabOrder.front()->setFocus(Qt::OtherFocusReason);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &RosterForm::onFocusChanged);
}

RosterForm::~RosterForm() { disconnect(m_focusWatch); }

template <std::size_t N>
QLineEdit *RosterForm::entry(const char *name, Text<N> &field, int boxLength, const QFont &font, bool navy,
                             Kind kind)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFont(font);
    // A text entry holds what its field can keep, no more, so what the coach sees is what is
    // stored. The date entry holds a date as typed, which its field keeps as a day number.
    edit->setMaxLength(kind == Kind::Date ? boxLength : entryLength(field, boxLength));
    if (navy)
        setFixedTextColour(edit, navyColour, Ground::Base);

    auto b = std::make_unique<Binding>();
    b->control = edit;
    b->edit = edit;
    b->kind = kind;
    if (kind == Kind::Date) {
        b->load = [&field] { return formatStoredDateD1(field.get()); };
        b->store = [&field](const QString &text) {
            const QString t = text.trimmed();
            if (t.isEmpty()) {
                field.clear();
                return true;
            }
            const std::optional<std::int32_t> day = parseDateD1(t);
            if (!day)
                return false;
            field.set(QString::number(*day));
            return true;
        };
    } else {
        b->load = [&field] { return field.get(); };
        b->store = [&field](const QString &text) { return field.set(text); };
    }
    auto *validator = new EntryValidator(
        kind == Kind::Date ? EntryValidator::Kind::Date : EntryValidator::Kind::Text, edit);
    bind(std::move(b), validator);
    return edit;
}

QComboBox *RosterForm::cell(int row, int game, PlayerListModel &players)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("cell%1%2").arg(row).arg(game));
    combo->setEditable(true);
    // Without a placeholder a combo box picks the first entry by itself as soon as an empty
    // list gets its first name, which would write that name into every blank cell.
    combo->setPlaceholderText(QStringLiteral(" "));
    combo->setModel(&players);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(kListRows);
    // The mouse wheel picks another name only in the cell the coach is in: a cell the wheel
    // merely passes over neither takes the focus nor changes its name.
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(this);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto *view = qobject_cast<QListView *>(combo->view()))
        view->setUniformItemSizes(true);
    combo->view()->installEventFilter(this);
    QLineEdit *edit = combo->lineEdit();
    // Set on the cell itself: a styled combo box does not pass the window's font on.
    combo->setFont(font());
    edit->setFont(font());
    auto &field = m_record.cell(row, game);
    edit->setMaxLength(entryLength(field));

    // Typing completes from the player list, at any word of a name, whatever its case and accents.
    QCompleter *offers = completer(m_cellOffers ? m_cellOffers : &players, combo);
    combo->setCompleter(offers);
    // A player of the team roster whom no roster names yet is not in the cell's own list, where
    // the combo box looks a pick up (and, not finding it, empties the cell): the grid name goes
    // in once it has looked.
    connect(offers, qOverload<const QString &>(&QCompleter::activated), combo,
            [combo](const QString &name) { combo->setEditText(name); });

    auto b = std::make_unique<Binding>();
    b->control = combo;
    b->edit = edit;
    b->kind = Kind::Cell;
    b->load = [&field] { return field.get(); };
    b->store = [&field](const QString &text) { return field.set(text); };
    auto *validator = new EntryValidator(EntryValidator::Kind::Text, combo);
    validator->setStoredIn(tr("a player name"));
    bind(std::move(b), validator);
    return combo;
}

QCompleter *RosterForm::completer(QAbstractItemModel *names, QWidget *owner)
{
    auto *c = new NameCompleter(names, owner);
    c->setMaxVisibleItems(kListRows);
    // The completion list is a window of its own and does not take the control's font by itself.
    c->popup()->setFont(owner->font());
    c->popup()->installEventFilter(this);
    return c;
}

void RosterForm::bind(std::unique_ptr<Binding> b, EntryValidator *validator)
{
    Binding *binding = b.get();
    validator->follow(
        binding->edit,
        [this, binding, validator](const QString &why) {
            refuse(why, binding->control, validator->refusedACharacter());
        },
        [this, binding] {
            if (m_loading)
                return;
            binding->dirty = true;
            // A character left out leaves no trace in the entry: its hint stays until the
            // coach moves on. Any other hint goes with the next change.
            if (!m_hintLasts)
                clearHint();
        });
    m_bindings.push_back(std::move(b));
}

QToolButton *RosterForm::button(const char *name, const QString &caption, const QString &tip,
                                const QString &icon)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(tip);
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFont(sans(5, true));
    // A click moves the focus to the button, as on any other control of the form.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

namespace {

bool runRosterForm(const RosterFormParts &parts, const QString &title, const std::function<bool()> &save)
{
    AddedNames added;
    bool saved = false;
    {
        RosterForm form(parts.ui, parts.notices, parts.error, parts.record, parts.playerNames, parts.players,
                        parts.opponents, title, parts.cellOffers);
        form.setSave(save);
        form.setRules(parts.rules ? *parts.rules : ScoringRules{});
        saved = form.exec() == QDialog::Accepted;
        added = form.takeAddedNames();
    }
    // Once the form's cells are gone, so that no cell follows its name out of the list.
    added.withdraw(parts.playerNames, parts.opponents, saved ? &parts.record : nullptr);
    return saved;
}

}  // namespace

bool newRosterForm(const RosterFormParts &parts, const std::function<bool()> &save)
{
    return runRosterForm(parts, QObject::tr("Add Roster"), save);
}

bool editRosterForm(const RosterFormParts &parts, const std::function<bool()> &save)
{
    return runRosterForm(parts, QObject::tr("Edit Game Roster"), save);
}

}  // namespace tvm
