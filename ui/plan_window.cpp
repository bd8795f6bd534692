/*
 * Runs the window in which a plan of marches is filled, reordered, copied, saved and watched.
 * Buttons call their handlers through Guarded; those that alter the plan read the fields, change
 * the plan in services_ and call Changed, which refreshes the model, selects a march again and
 * emits planChanged. Marches are passed around by their index in the plan, and SelectedMarch and
 * RowOfMarch translate from and to table rows. Clock settings go through SetClock. While the
 * window is shown, a one-shot timer calls Tick every second to renew the clock and the time left.
 */
#include "ui/plan_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "calc/troops.h"
#include "runtime/failure.h"
#include "runtime/number_text.h"
#include "runtime/qt/message_boxes.h"
#include "ui/entry_list_model.h"
#include "ui/plan_table_model.h"
#include "ui/save_file_name.h"

namespace {

// Both directions convert as UTF-8, so umlauts in castle and zone names survive the way between
// std::string and QString.
QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

std::string S(const QString &text) {
    return text.toStdString();
}

// The troop of a march, chosen in its cell from the troop kinds.
class TroopDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The chooser's rows stand in the order of kTroopNames, so a row number is also the troop
    // number that the model reads and writes. The parent owns the editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override {
        auto *chooser = new QComboBox(parent);
        chooser->setAccessibleName(QStringLiteral("Truppe des Marsches"));
        for (const char *name : qor::kTroopNames) chooser->addItem(QString::fromUtf8(name));
        return chooser;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        // The cast holds because createEditor makes nothing but a QComboBox.
        static_cast<QComboBox *>(editor)->setCurrentIndex(index.data(Qt::EditRole).toInt());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override {
        // The model checks the number itself: a chooser without a choice gives -1, which setData
        // refuses, and the plan stays as it is.
        model->setData(index, static_cast<QComboBox *>(editor)->currentIndex(), Qt::EditRole);
    }
};

// The accessible name says more than the short caption does: the button showing "Entfernen" is
// read as "Marsch entfernen". The object name must be plain Latin-1, the other two are UTF-8.
QPushButton *Button(const char *name, const char *text, const char *accessible, QWidget *parent) {
    auto *button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QString::fromUtf8(accessible));
    return button;
}

// The buddy receives the focus when the letter after & is pressed with Alt, so "Ziel &x:" leads to
// the x field. Each such letter may be used once in the window, or the key only steps between the
// controls that share it.
QLabel *Label(const char *text, QWidget *buddy, QWidget *parent) {
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(buddy);
    return label;
}

// The alert line as a screen reader meets it: an alert whose name is its text.
class AccessibleAlert : public QAccessibleWidget {
  public:
    // The name is read from the label at each question, so it follows every new text without being
    // set. The cast to QLabel relies on AlertFactory, which makes this interface for
    // PlanAlertLabel alone.
    explicit AccessibleAlert(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

// Qt calls this with class names as plain text, so the literal must change along with the class's
// name. A null result lets Qt go on to its other factories and its own interfaces.
QAccessibleInterface *AlertFactory(const QString &className, QObject *object) {
    if (className == QLatin1String("PlanAlertLabel") && object != nullptr &&
        object->isWidgetType()) {
        return new AccessibleAlert(static_cast<QWidget *>(object));
    }
    return nullptr;
}

}  // namespace

PlanAlertLabel::PlanAlertLabel(QWidget *parent) : QLabel(parent) {
    // The initialiser of a static runs once, so the factory is installed with the first label,
    // however many are made, and before that label can be asked about.
    static const bool installed = [] {
        QAccessible::installFactory(AlertFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("PlanAlert"));
    setWordWrap(true);
    hide();
}

void PlanAlertLabel::Tell(const QString &text) {
    // Hidden and shown again: the screen reader is told of a showing alert.
    hide();
    // The text is in place before the label shows and before the event goes out, so a screen
    // reader that asks for the name at once gets the new text.
    setText(text);
    show();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// Filter is passed in with the preselected entry and comes back with the chosen one. PlanSaveClick
// compares it with the same two constants, so the filters offered here and compared there must
// stay equal.
QString AskPlanFileName(QWidget *parent, QString *filter) {
    return AskSaveFileName(
        parent, QStringLiteral("Plan speichern"), QStringLiteral("angriffsplan.csv"),
        {QString::fromUtf8(kPlanCsvFilter), QString::fromUtf8(kPlanBbFilter)}, filter);
}

// The controls get their first values before any signal is connected, so building the window
// neither changes the plan nor emits planChanged or clockChanged. Layouts, tab order and
// connections follow, because they need the finished controls.
PlanWindow::PlanWindow(PlanServices services, QWidget *parent)
    : QWidget(parent, Qt::Window), services_(std::move(services)) {
    setObjectName(QStringLiteral("PlanWindow"));
    setWindowTitle(QStringLiteral("Angriffsplan"));
    setAccessibleName(QStringLiteral("Angriffsplan"));

    targetX_ = new QLineEdit(this);
    targetX_->setObjectName(QStringLiteral("PlanTargetX"));
    targetX_->setAccessibleName(QStringLiteral("Ziel x"));
    targetY_ = new QLineEdit(this);
    targetY_->setObjectName(QStringLiteral("PlanTargetY"));
    targetY_->setAccessibleName(QStringLiteral("Ziel y"));
    arrival_ = new QLineEdit(this);
    arrival_->setObjectName(QStringLiteral("PlanArrival"));
    arrival_->setAccessibleName(QStringLiteral("Ankunft"));
    troop_ = new QComboBox(this);
    troop_->setObjectName(QStringLiteral("PlanTroop"));
    troop_->setAccessibleName(QStringLiteral("Truppe"));
    for (const char *name : qor::kTroopNames) troop_->addItem(QString::fromUtf8(name));
    spacing_ = new QSpinBox(this);
    spacing_->setObjectName(QStringLiteral("PlanSpacing"));
    spacing_->setAccessibleName(QStringLiteral("Abstand der Ankünfte in Sekunden"));
    spacing_->setRange(0, 86'400);
    spacing_->setSuffix(QStringLiteral(" s"));
    // Set before valueChanged is connected further down; otherwise the plan's own spacing would
    // come back as an edit.
    spacing_->setValue(services_.plan->Spacing());
    QPushButton *fill = Button("PlanFill", "Alle Burgen", "Alle Burgen einplanen", this);

    castle_ = new QComboBox(this);
    castle_->setObjectName(QStringLiteral("PlanCastle"));
    castle_->setAccessibleName(QStringLiteral("Burg"));
    // The model is the main window's castle list; the chooser only reads it.
    castle_->setModel(const_cast<EntryListModel *>(services_.castles));
    // The width follows a fixed number of characters instead of the longest entry, so a long
    // castle name cannot widen the window.
    castle_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    castle_->setMinimumContentsLength(16);
    QPushButton *add = Button("PlanAdd", "Hinzufügen", "Marsch dieser Burg hinzufügen", this);

    model_ = new PlanTableModel(*services_.plan, *services_.locale, services_.clock, this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("PlanTable"));
    table_->setAccessibleName(QStringLiteral("Märsche"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setTabKeyNavigation(false);  // Tab leaves the table; the arrows move in it
    table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    // Only the troop column gets the chooser, matching the model, which marks just that column as
    // editable.
    table_->setItemDelegateForColumn(static_cast<int>(qor::PlanColumn::Troop),
                                     new TroopDelegate(table_));
    table_->horizontalHeader()->setStretchLastSection(true);
    // Columns fit the rows shown, not all of a plan of thousands.
    table_->horizontalHeader()->setResizeContentsPrecision(0);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    // The table's key presses pass through eventFilter first, where Delete removes the selected
    // march.
    table_->installEventFilter(this);
    table_->resizeColumnsToContents();

    QPushButton *earlier =
        Button("PlanEarlier", "Früher landen", "Marsch früher landen lassen", this);
    QPushButton *later = Button("PlanLater", "Später landen", "Marsch später landen lassen", this);
    QPushButton *remove = Button("PlanRemove", "Entfernen", "Marsch entfernen", this);
    QPushButton *copy = Button("PlanCopy", "Kopieren", "Tabelle kopieren", this);
    QPushButton *copyBb = Button("PlanCopyBB", "Als BB-Code", "Tabelle als BB-Code kopieren", this);
    QPushButton *save = Button("PlanSave", "Speichern…", "Tabelle in einer Datei speichern", this);
    sound_ = new QCheckBox(QStringLiteral("Ton beim Abmarsch"), this);
    sound_->setObjectName(QStringLiteral("PlanSound"));
    sound_->setAccessibleName(QStringLiteral("Ton beim Abmarsch"));
    sound_->setChecked(true);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("PlanStatus"));
    status_->setAccessibleName(QStringLiteral("Meldung"));
    status_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // This has to come after setTextInteractionFlags, which sets a focus policy of its own for
    // text selectable by keyboard and would take the label out of the Tab order again.
    status_->setFocusPolicy(Qt::TabFocus);
    alert_ = new PlanAlertLabel(this);
    arrivalReading_ = new QLabel(this);
    arrivalReading_->setObjectName(QStringLiteral("PlanArrivalReading"));
    arrivalReading_->setWordWrap(true);
    arrivalReading_->hide();

    // The game clock: its time, its lead and zone, and the lead by what the game shows.
    // A field that can be read, not changed: a screen reader reads its text.
    clock_ = new QLineEdit(this);
    clock_->setObjectName(QStringLiteral("PlanClock"));
    clock_->setAccessibleName(QStringLiteral("Spielzeit"));
    clock_->setReadOnly(true);
    clock_->setFrame(false);
    clockNotice_ = new QLabel(this);
    clockNotice_->setObjectName(QStringLiteral("PlanClockNotice"));
    clockNotice_->setWordWrap(true);
    clockOffset_ = new QLineEdit(this);
    clockOffset_->setObjectName(QStringLiteral("PlanClockOffset"));
    clockOffset_->setAccessibleName(QStringLiteral("Vorsprung der Spieluhr in Sekunden"));
    clockZone_ = new QComboBox(this);
    clockZone_->setObjectName(QStringLiteral("PlanClockZone"));
    clockZone_->setAccessibleName(QStringLiteral("Zeitzone des Spiels"));
    // The system's zone must stay in row 0: ClockZoneChosen turns that row into an empty zone
    // name, and an empty name is shown as row 0 below.
    clockZone_->addItem(QString::fromUtf8(qor::kSystemZoneName));
    if (services_.zoneNames) {
        for (const std::string &name : services_.zoneNames()) clockZone_->addItem(Q(name));
    }
    gameTime_ = new QLineEdit(this);
    gameTime_->setObjectName(QStringLiteral("PlanClockGameTime"));
    gameTime_->setAccessibleName(QStringLiteral("Uhrzeit, die das Spiel zeigt"));
    gameTime_->setPlaceholderText(QStringLiteral("hh:mm:ss, Enter"));
    QPushButton *take =
        Button("PlanClockTake", "&Übernehmen", "Vorsprung aus der Uhrzeit des Spiels", this);
    const qor::ClockSetting &setting = services_.clockSetting;
    clockOffset_->setText(Q(qor::ClockLeadText(setting.leadMs, *services_.locale)));
    // An empty name means row 0, and a name that is not in the list gives -1. With three names
    // after the system's zone, an unknown one is added as row 4, count() is then 5, and row 5 - 1
    // = 4 is chosen.
    const int zoneRow =
        setting.zone.empty() ? 0 : clockZone_->findText(Q(setting.zone), Qt::MatchExactly);
    if (zoneRow < 0) clockZone_->addItem(Q(setting.zone));  // kept, though unknown here
    clockZone_->setCurrentIndex(zoneRow < 0 ? clockZone_->count() - 1 : zoneRow);

    auto *clockRow = new QHBoxLayout;
    clockRow->addWidget(Label("&Spielzeit:", clock_, this));
    clockRow->addWidget(clock_);
    clockRow->addWidget(clockNotice_, 1);
    auto *clockSetting = new QHBoxLayout;
    clockSetting->addWidget(Label("&Vorsprung (s):", clockOffset_, this));
    clockSetting->addWidget(clockOffset_);
    clockSetting->addWidget(Label("Zeitz&one:", clockZone_, this));
    clockSetting->addWidget(clockZone_, 1);
    clockSetting->addWidget(Label("Spiel &zeigt:", gameTime_, this));
    clockSetting->addWidget(gameTime_);
    clockSetting->addWidget(take);

    auto *fields = new QGridLayout;
    fields->addWidget(Label("Ziel &x:", targetX_, this), 0, 0);
    fields->addWidget(targetX_, 0, 1);
    fields->addWidget(Label("&y:", targetY_, this), 0, 2);
    fields->addWidget(targetY_, 0, 3);
    fields->addWidget(Label("A&nkunft:", arrival_, this), 0, 4);
    fields->addWidget(arrival_, 0, 5);
    fields->addWidget(Label("&Truppe:", troop_, this), 1, 0);
    fields->addWidget(troop_, 1, 1, 1, 3);
    fields->addWidget(Label("A&bstand:", spacing_, this), 1, 4);
    fields->addWidget(spacing_, 1, 5);
    fields->addWidget(fill, 0, 6);
    fields->addWidget(Label("B&urg:", castle_, this), 2, 0);
    fields->addWidget(castle_, 2, 1, 1, 5);
    fields->addWidget(add, 2, 6);
    fields->setColumnStretch(5, 1);

    auto *buttons = new QHBoxLayout;
    for (QWidget *widget : {static_cast<QWidget *>(earlier), static_cast<QWidget *>(later),
                            static_cast<QWidget *>(remove), static_cast<QWidget *>(copy),
                            static_cast<QWidget *>(copyBb), static_cast<QWidget *>(save)}) {
        buttons->addWidget(widget);
    }
    buttons->addStretch(1);
    buttons->addWidget(sound_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(clockRow);
    layout->addLayout(clockSetting);
    layout->addLayout(fields);
    layout->addWidget(arrivalReading_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    layout->addWidget(status_);
    layout->addWidget(alert_);

    // Tab goes through the fields in reading order, then the table and the buttons.
    QWidget *order[] = {targetX_,     targetY_,   arrival_,  fill,    troop_,  spacing_,
                        castle_,      add,        table_,    earlier, later,   remove,
                        copy,         copyBb,     save,      sound_,  status_, clock_,
                        clockOffset_, clockZone_, gameTime_, take};
    // Each call links one control to the one before it, so the array is the whole order. A new
    // control belongs in it at its place, or Tab reaches it wherever its creation put it.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // Handlers may throw qor::Failure, and an exception must not travel through Qt's event loop.
    // That is why clicks go to Guarded instead of straight to the handler.
    const auto on = [this](QPushButton *button, void (PlanWindow::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { Guarded(handler); });
    };
    on(fill, &PlanWindow::PlanFillClick);
    on(add, &PlanWindow::PlanAddClick);
    on(remove, &PlanWindow::PlanRemoveClick);
    on(earlier, &PlanWindow::PlanEarlierClick);
    on(later, &PlanWindow::PlanLaterClick);
    on(copy, &PlanWindow::PlanCopyClick);
    on(copyBb, &PlanWindow::PlanCopyBBClick);
    on(save, &PlanWindow::PlanSaveClick);
    // Enter clicks the button rather than calling the handler, so both ways take the same guarded
    // path.
    for (QLineEdit *edit : {targetX_, targetY_, arrival_}) {
        connect(edit, &QLineEdit::returnPressed, fill, &QPushButton::click);
    }
    connect(spacing_, &QSpinBox::valueChanged, this, [this](int seconds) {
        qor::RunGuarded(this, [this, seconds] { PlanSpacingChange(seconds); });
    });
    connect(sound_, &QCheckBox::toggled, this, &PlanWindow::soundSwitched);
    // The model has already refreshed itself when planEdited comes, so the edit is only passed on
    // and does not go through Changed.
    connect(model_, &PlanTableModel::planEdited, this, &PlanWindow::planChanged);
    // This signal comes on Enter and also when the focus leaves the field, often with nothing
    // changed; ClockOffsetEdited compares before it acts.
    connect(clockOffset_, &QLineEdit::editingFinished, this,
            [this] { Guarded(&PlanWindow::ClockOffsetEdited); });
    // Unlike currentIndexChanged, activated comes only from the user's choice and not from
    // setCurrentIndex.
    connect(clockZone_, &QComboBox::activated, this,
            [this] { Guarded(&PlanWindow::ClockZoneChosen); });
    // The moment of Enter (or the click) is the moment the game showed what was typed.
    connect(gameTime_, &QLineEdit::returnPressed, take, &QPushButton::click);
    on(take, &PlanWindow::ClockTakeClick);
    // Runs at every keystroke, so half-typed times are normal here and must not raise a message.
    connect(arrival_, &QLineEdit::textChanged, this, [this] { ShowArrivalReading(); });
    ShowClock();

    // One shot at a time: Tick starts the timer afresh from the clock, so delays do not add up as
    // they would with a repeating interval.
    countdown_.setSingleShot(true);
    // A coarse timer may be off by some percent of its interval and could fire before the second
    // has changed; the margin in ArmCountdown is only 2 ms.
    countdown_.setTimerType(Qt::PreciseTimer);
    connect(&countdown_, &QTimer::timeout, this, [this] { Tick(); });
    resize(860, 420);
}

PlanWindow::~PlanWindow() = default;

void PlanWindow::Open(const QString &targetX, const QString &targetY, int troop) {
    // The fields are filled only when the window comes up from hidden, so a target being typed is
    // not overwritten by a second call. A minimised window still counts as visible: it keeps its
    // fields and is merely restored. A troop outside the table leaves the chooser as it was.
    if (!isVisible()) {
        targetX_->setText(targetX);
        targetY_->setText(targetY);
        if (troop >= 0 && troop < qor::kTroopCount) troop_->setCurrentIndex(troop);
        // The target came with it: the arrival is what is to be given next.
        arrival_->setFocus(Qt::OtherFocusReason);
        show();
    }
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void PlanWindow::PlanReplaced() {
    // With signals blocked, setValue does not run PlanSpacingChange, which would write the spacing
    // back into the plan just read and emit planChanged. The table is refreshed directly for the
    // same reason, without Changed.
    spacing_->blockSignals(true);
    spacing_->setValue(services_.plan->Spacing());
    spacing_->blockSignals(false);
    model_->Refresh();
    table_->resizeColumnsToContents();
}

const std::vector<qor::PlannedMarch> &PlanWindow::Rows() const {
    return model_->Rows();
}

bool PlanWindow::SoundOn() const {
    return sound_->isChecked();
}

void PlanWindow::AnnounceDeparture(const QString &text) {
    // The status line keeps the text to be read again later, while the alert makes a screen reader
    // say it now.
    Status(text);
    alert_->Tell(text);
}

void PlanWindow::Guarded(void (PlanWindow::*handler)()) {
    qor::RunGuarded(this, [this, handler] { (this->*handler)(); });
}

void PlanWindow::Status(const QString &text) {
    status_->setText(text);
    // A label with a name of its own would not say its text.
    status_->setAccessibleName(text.isEmpty() ? QStringLiteral("Meldung") : text);
}

// ---- Handlers --------------------------------------------------------------

void PlanWindow::PlanFillClick() {
    // All three fields are read before the plan is touched, so a text that cannot be read ends the
    // handler with the plan unchanged.
    const std::int32_t x = qor::ReadWholeNumber(S(targetX_->text()));
    const std::int32_t y = qor::ReadWholeNumber(S(targetY_->text()));
    const qor::DateTime arrival = qor::ReadDateTime(S(arrival_->text()), *services_.locale,
                                                    qor::YearOf(services_.clock.LocalNow()));
    if (services_.castles->entries().empty()) {
        // The target's marches stay: there is nothing to plan in their place.
        qor::ShowNotice(this, QStringLiteral("Es sind keine Burgen eingetragen."));
        return;
    }
    // Fill gives back one line for each castle it could not plan. With 20 castles and 3 lines, the
    // status tells of 17 marches.
    const std::vector<std::string> left =
        services_.plan->Fill(services_.castles->entries(), x, y, troop_->currentIndex(), arrival);
    Changed();
    const std::size_t planned = services_.castles->entries().size() - left.size();
    Status(QStringLiteral("%1 Märsche auf %2:%3 eingeplant")
               .arg(planned)
               .arg(Q(qor::WholeNumberText(x)), Q(qor::WholeNumberText(y))));
    // The notice comes last, so that the table and the status line already show the marches that
    // were planned.
    if (!left.empty()) {
        QString text = QStringLiteral("Nicht eingeplant:");
        for (const std::string &line : left) text += QLatin1Char('\n') + Q(line);
        qor::ShowNotice(this, text);
    }
}

void PlanWindow::PlanAddClick() {
    // The chooser shows the castle list's own model, so its row is also the entry's place in
    // services_.castles.
    const int row = castle_->currentIndex();
    const std::string castle(services_.castles->at(row));
    const std::int32_t x = qor::ReadWholeNumber(S(targetX_->text()));
    const std::int32_t y = qor::ReadWholeNumber(S(targetY_->text()));
    const qor::DateTime arrival = qor::ReadDateTime(S(arrival_->text()), *services_.locale,
                                                    qor::YearOf(services_.clock.LocalNow()));
    services_.plan->Add({castle, x, y, troop_->currentIndex(), arrival});
    // The new march is the last of the plan, whatever row its departure gives it: after 4 marches
    // it has index 4, and Changed finds the row to select.
    Changed(static_cast<int>(services_.plan->size()) - 1);
    Status(QStringLiteral("Marsch hinzugefügt"));
}

void PlanWindow::PlanRemoveClick() {
    const int march = SelectedMarch();
    if (march < 0) return;
    // Remembered now, because the refresh in Changed clears the table's current cell.
    const int row = table_->currentIndex().row();
    services_.plan->Remove(static_cast<std::size_t>(march));
    Changed();
    const int rows = model_->rowCount();
    if (rows > 0) {
        // The selection stays at the same height, so that Delete can be pressed repeatedly.
        // Removing row 1 of 5 selects the march that moved up into row 1; removing the last, row
        // 4, leaves 4 rows and selects min(4, 3) = 3.
        const QModelIndex next = model_->index(std::min(row, rows - 1), 0);
        table_->selectionModel()->setCurrentIndex(
            next, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    Status(QStringLiteral("Marsch entfernt"));
}

void PlanWindow::Move(bool later) {
    const int march = SelectedMarch();
    if (march < 0) return;
    // The plan answers with the march's new index, or with nothing if it already stands at that
    // end. Selecting by the new index keeps the same march selected, so the button can be pressed
    // again to move it further.
    const std::optional<std::size_t> moved =
        later ? services_.plan->MoveLater(static_cast<std::size_t>(march))
              : services_.plan->MoveEarlier(static_cast<std::size_t>(march));
    if (!moved) {
        Status(later ? QStringLiteral("Der Marsch landet schon als letzter")
                     : QStringLiteral("Der Marsch landet schon als erster"));
        return;
    }
    Changed(static_cast<int>(*moved));
    Status(later ? QStringLiteral("Marsch landet später") : QStringLiteral("Marsch landet früher"));
}

void PlanWindow::PlanEarlierClick() {
    Move(false);
}

void PlanWindow::PlanLaterClick() {
    Move(true);
}

void PlanWindow::PlanCopyClick() {
    // The model's rows are passed along, so the copy has the table's order, with the time left
    // worked out for this moment.
    QApplication::clipboard()->setText(Q(qor::PlanTabText(
        *services_.plan, model_->Rows(), services_.clock.Now(), *services_.locale)));
    Status(QStringLiteral("Tabelle kopiert"));
}

void PlanWindow::PlanCopyBBClick() {
    QApplication::clipboard()->setText(Q(qor::PlanBbCode(
        *services_.plan, model_->Rows(), services_.clock.Now(), *services_.locale)));
    Status(QStringLiteral("Tabelle als BB-Code kopiert"));
}

void PlanWindow::PlanSaveClick() {
    if (!services_.askSaveName) return;
    // The filter goes in as the preselected kind and comes back as the chosen one. It alone
    // decides between CSV and BB code; the ending of the file name is not looked at. An empty name
    // means that nothing was chosen.
    QString filter = QString::fromUtf8(kPlanCsvFilter);
    const QString name = services_.askSaveName(this, &filter);
    if (name.isEmpty()) return;
    const bool bb = filter == QString::fromUtf8(kPlanBbFilter);
    // Taken after the dialog has closed, so the time left in the file does not lag by as long as
    // the dialog was open.
    const qor::ZonedTime now = services_.clock.Now();
    std::string bytes;
    if (bb) {
        bytes = qor::PlanBbCode(*services_.plan, model_->Rows(), now, *services_.locale);
    } else {
        // The mark tells spreadsheet programs that the text is UTF-8.
        bytes =
            "\xEF\xBB\xBF" + qor::PlanCsv(*services_.plan, model_->Rows(), now, *services_.locale);
    }
    // QSaveFile writes beside the target and replaces it only in commit, so a failure on the way
    // leaves an existing file as it was. The conditions run in order: commit is reached only after
    // every byte was taken. Without the Text flag the bytes go out exactly as built.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        throw qor::Failure("Die Datei \u201E" + S(name) + "\u201C konnte nicht gespeichert werden");
    }
    Status(QStringLiteral("Gespeichert: %1").arg(name));
}

// ---- Game clock ------------------------------------------------------------

void PlanWindow::ClockOffsetEdited() {
    // Worked on as a copy, so a text that cannot be read leaves the setting in force untouched.
    // The field then returns to the lead in force, and the failure goes on to Guarded.
    qor::ClockSetting setting = services_.clockSetting;
    try {
        setting.leadMs = qor::ReadClockLead(S(clockOffset_->text()), *services_.locale);
    } catch (const qor::Failure &) {
        clockOffset_->setText(
            Q(qor::ClockLeadText(services_.clockSetting.leadMs, *services_.locale)));
        throw;
    }
    // Leaving the field without a change ends here; SetClock would rebuild the table and emit
    // clockChanged for nothing.
    if (setting != services_.clockSetting) SetClock(setting);
}

void PlanWindow::ClockZoneChosen() {
    qor::ClockSetting setting = services_.clockSetting;
    // Row 0 is stored as an empty name, not by its caption. Every other row is stored by its text,
    // also one the constructor added for an unknown zone.
    setting.zone = clockZone_->currentIndex() == 0 ? std::string() : S(clockZone_->currentText());
    if (setting != services_.clockSetting) SetClock(setting);
}

void PlanWindow::ClockTakeClick() {
    // The clock's instant has the present lead in it; taking it out gives the computer's own time.
    // With the computer at 10000 ms and a lead of 2000, the clock stands at 12000 and 12000 - 2000
    // = 10000. If the game shows 13000, the new lead must be 3000, not the 1000 it is ahead of the
    // clock.
    const qor::Instant computer{services_.clock.NowInstant().ms - services_.clock.LeadMs()};
    qor::ClockSetting setting = services_.clockSetting;
    setting.leadMs = qor::LeadFromTypedGameTime(S(gameTime_->text()), *services_.locale,
                                                services_.clock.Zone(), computer);
    SetClock(setting);
    // The field is written before the status line, which takes its text from the field.
    clockOffset_->setText(Q(qor::ClockLeadText(setting.leadMs, *services_.locale)));
    Status(QStringLiteral("Spieluhr gestellt: %1 s").arg(clockOffset_->text()));
}

void PlanWindow::SetClock(const qor::ClockSetting &setting) {
    // Without a way to get a zone nothing is changed, not even the lead.
    if (!services_.zoneOf) return;
    // The zone is worked out before Set is entered, so a failure there leaves clock and setting as
    // they were. Both are replaced before anything is shown, because ShowClock reads the time from
    // the one and the notice from the other.
    services_.clock.Set(setting.leadMs, services_.zoneOf(setting));
    services_.clockSetting = setting;
    ShowClock();
    ShowArrivalReading();
    // SelectedMarch is asked before Changed starts, while the selection still exists. Listeners
    // hear planChanged first and clockChanged after it.
    Changed(SelectedMarch());  // the departures in the zone, the reminders with them
    emit clockChanged(setting);
}

void PlanWindow::ShowClock() {
    const QString time = Q(qor::DateTimeText(services_.clock.Now().local, *services_.locale));
    clock_->setText(time);
    // The whole time shows, in any locale's form.
    const int width = clock_->fontMetrics().horizontalAdvance(time) + 12;
    // The width only grows, so the field does not jump from second to second as digits of
    // different widths come and go.
    if (clock_->minimumWidth() < width) clock_->setMinimumWidth(width);
    const QString notice = Q(qor::ClockNoticeText(services_.clockSetting, *services_.locale));
    clockNotice_->setText(notice);
    clockNotice_->setAccessibleName(notice);
    clockNotice_->setVisible(!notice.isEmpty());
}

void PlanWindow::ShowArrivalReading() {
    QString text;
    // On a failure the text stays empty, which hides the line below. SetClock calls this too,
    // since the same typed arrival can read differently in another zone.
    try {
        const qor::DateTime arrival = qor::ReadDateTime(S(arrival_->text()), *services_.locale,
                                                        qor::YearOf(services_.clock.LocalNow()));
        text = Q(qor::ArrivalReadingText(services_.clock.Zone(), arrival, *services_.locale));
    } catch (const qor::Failure &) {
        // A text that is no time yet is said when it is used.
    }
    arrivalReading_->setText(text);
    arrivalReading_->setAccessibleName(text);
    arrivalReading_->setVisible(!text.isEmpty());
}

void PlanWindow::PlanSpacingChange(int seconds) {
    // The plan takes the spacing first, then the table is worked out from it, and the selected
    // march is found again in its new row.
    services_.plan->SetSpacing(seconds);
    Changed(SelectedMarch());
}

// ---- Table -----------------------------------------------------------------

void PlanWindow::Changed(int selectMarch) {
    // The order matters: the refresh clears the selection, so the march is looked up and selected
    // afterwards, and planChanged goes out last, when Rows() already gives the new rows. The
    // argument is an index in the plan, not a row: march 3 may stand in row 0. With -1, or a march
    // that has no row, nothing is selected.
    model_->Refresh();
    table_->resizeColumnsToContents();
    const int row =
        selectMarch >= 0 ? model_->RowOfMarch(static_cast<std::size_t>(selectMarch)) : -1;
    if (row >= 0) {
        table_->selectionModel()->setCurrentIndex(
            model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    emit planChanged();
}

int PlanWindow::SelectedMarch() const {
    // The table allows a single selected row, so the first is the only one. The result is the
    // march's index in the plan, or -1 when none is selected.
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : model_->MarchOfRow(rows.first().row());
}

bool PlanWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        Guarded(&PlanWindow::PlanRemoveClick);
        // The key ends here, even when no march was selected and nothing was removed; all other
        // events go on as usual.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Countdown -------------------------------------------------------------

void PlanWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    ArmCountdown();
}

// A hidden window needs no ticks; showEvent arms the timer again from the time then.
void PlanWindow::hideEvent(QHideEvent *event) {
    countdown_.stop();
    QWidget::hideEvent(event);
}

// The next look comes just after the clock's next whole second, when the
// time left changes.
void PlanWindow::ArmCountdown() {
    const std::int64_t ms = services_.clock.NowInstant().ms;
    // The remainder of a negative number is negative in C++, so 1000 is added and the remainder
    // taken once more: -1 gives -1, then 999. A positive 12345 gives 345 either way.
    const std::int64_t intoSecond = ((ms % 1000) + 1000) % 1000;
    // At 345 ms into a second the wait is 655 + 2 = 657 ms. The 2 ms more put the tick safely past
    // the change, as an early one would show the old second again. On an exact second the wait is
    // 1002 ms.
    countdown_.start(static_cast<int>(1000 - intoSecond) + 2);
}

void PlanWindow::Tick() {
    ShowClock();
    const int rows = model_->rowCount();
    if (rows > 0) {
        // Only rows in sight are told anew, which keeps a tick cheap in a long plan; the others
        // get a fresh text when they scroll in and are asked for. rowAt gives -1 where no row
        // lies: with 3 rows ending above the lower edge, last becomes 3 - 1 = 2.
        const int first = std::max(table_->rowAt(0), 0);
        int last = table_->rowAt(table_->viewport()->height() - 1);
        if (last < 0) last = rows - 1;
        model_->TimeLeftChanged(first, last);
    }
    // Armed last and from the clock's time now, so the time this tick took is already taken off
    // the next wait.
    ArmCountdown();
}
