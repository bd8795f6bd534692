#include "ui/Unit1.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "calc/march.h"
#include "calc/plan.h"
#include "calc/troops.h"
#include "places/castle_entry.h"
#include "places/recent_targets.h"
#include "runtime/datetime.h"
#include "runtime/failure.h"
#include "runtime/number_text.h"
#include "runtime/process_locale.h"
#include "runtime/qt/end_signals.h"
#include "runtime/qt/message_boxes.h"
#include "runtime/qt/named_zone.h"
#include "runtime/zone_rules.h"
#include "storage/close_policy.h"
#include "storage/plan_store.h"
#include "storage/save_messages.h"
#include "storage/settings_session.h"
#include "ui/access_aids.h"
#include "ui/coordinate_paste.h"
#include "ui/cp1252_validator.h"
#include "ui/entry_list_model.h"
#include "ui/legible_look.h"
#include "ui/plan_window.h"
#include "ui/reminder_tray.h"
#include "ui/reversed_rows.h"
#include "ui/start_of_entry_delegate.h"
#include "ui/user_choice.h"
#include "ui/window_font.h"
#include "ui/window_place.h"
#include "ui_Unit1.h"

namespace {

using ProgramChange = UserChoice::ProgramChange;

QString ToQString(const std::string &text) {
    return QString::fromStdString(text);
}
std::string ToStdString(const QString &text) {
    return text.toStdString();
}

// The whole of a chooser's current entry (it shows only its start); empty
// when none is current.
QString WholeEntry(const QComboBox *chooser) {
    return chooser->currentData(Qt::EditRole).toString();
}

int SelectedRow(const QListView *view) {
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The most characters a field holds: an entry's part or a paste beyond it
// keeps its start. A field lays out its whole text as it paints, and beyond
// about 130 million characters Qt's text layout crashes; at this length a
// paint takes a fraction of a second.
constexpr int kFieldCharacters = 1'000'000;

// Shown when "Berechnen" is pressed with no timing option chosen in its group.
constexpr const char *kChooseOption = "Bitte gewünschte Option wählen!";

// What a screen reader is told of each change of the lists.
constexpr const char *kCastleAdded = "Burg hinzugefügt: ";
constexpr const char *kCastleChanged = "Burg geändert: ";
constexpr const char *kCastleDeleted = "Burg gelöscht: ";
constexpr const char *kNoCastleSelected = "Keine Burg ausgewählt, nichts gelöscht";
constexpr const char *kTargetRemoved = "Ziel entfernt: ";
constexpr const char *kNoTargetSelected = "Kein Ziel ausgewählt, nichts entfernt";
constexpr const char *kTargetsCleared = "Alle letzten Ziele gelöscht";

// The about text on the castles page.
const char *const kAboutLines[] = {
    "qor rarorozozarezurev - Marschzeitrechner v0.4b",
    "",
    "",
    "in Form von Rohstoffen an eine meiner Burgen immer",
    "willkommen ;)",
    "",
    "Bei weiteren Ideen oder Bugs einfach kurz ne email an",
    "die Adresse im Projekt-Repository, ich kümmer mich dann drum :)",
};

// Runs an action once, at the widget's first event of a type (before the
// widget handles it).
class OnFirst : public QObject {
    Q_OBJECT
  public:
    OnFirst(QWidget *widget, QEvent::Type type, std::function<void()> action)
        : QObject(widget), type_(type), action_(std::move(action)) {
        widget->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == parent() && event->type() == type_) {
            watched->removeEventFilter(this);
            action_();
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QEvent::Type type_;
    std::function<void()> action_;
};

}  // namespace

// A timing option: its radio button, its mode and its input field (none for "jetzt").
struct TForm1::TimingOption {
    QRadioButton *button;
    qor::MarchMode mode;
    QLineEdit *input;
};

// What the march calculation reads from and writes to the calculation page;
// the result goes into the result field of the group that is calculated.
class TForm1::Page : public qor::MarchPage {
  public:
    // The zone is kept for the whole calculation, also if the game's zone is
    // set while a notice is open.
    Page(TForm1 &form, QLineEdit *resultField)
        : form_(form), resultField_(resultField), zone_(form.clock_.SharedRules()) {}

    std::string FieldText(qor::MarchField field) const override {
        return ToStdString(Field(field)->text());
    }
    bool TroopTicked(int row) const override { return form_.troopBoxes_.at(row)->isChecked(); }
    void ClearReport() override { form_.ui->Memo1->clear(); }
    void AppendReportLine(const std::string &line) override {
        form_.ui->Memo1->appendPlainText(ToQString(line));
    }
    void ShowResult(const std::string &text) override { resultField_->setText(ToQString(text)); }
    void RecordTarget(const std::string &target) override { form_.RecordTarget(target); }
    void ShowNotice(const std::string &text) override { qor::ShowNotice(&form_, ToQString(text)); }
    qor::DateTime Now() override { return ZonedNow().local; }
    const qor::ZoneRules &Zone() const override { return *zone_; }
    qor::ZonedTime ZonedNow() override { return qor::ZonedAt(*zone_, form_.clock_.NowInstant()); }

  private:
    QLineEdit *Field(qor::MarchField field) const {
        switch (field) {
            case qor::MarchField::StartX:
                return form_.ui->Edit1;
            case qor::MarchField::StartY:
                return form_.ui->Edit2;
            case qor::MarchField::TargetX:
                return form_.ui->Edit3;
            case qor::MarchField::TargetY:
                return form_.ui->Edit4;
            case qor::MarchField::Horses:
                return form_.ui->Edit5;
            case qor::MarchField::Foot:
                return form_.ui->Edit12;
            case qor::MarchField::Wheels:
                return form_.ui->Edit13;
        }
        Q_UNREACHABLE();
        return nullptr;
    }

    TForm1 &form_;
    QLineEdit *resultField_;
    qor::SharedZone zone_;
};

// The window icons, compiled into the program (outside any namespace, as Qt requires).
static void LoadIcons() {
    Q_INIT_RESOURCE(qor);
}

namespace {

// A service that the window cannot do without: an empty one is a fault of the
// code that makes the window, refused before the window does anything.
template <class Function>
Function Required(Function function, const char *what) {
    if (!function) {
        throw std::invalid_argument(std::string("TForm1: ") + what +
                                    " is empty; the window needs one to work");
    }
    return function;
}

}  // namespace

TForm1::TForm1(QWidget *parent)
    : TForm1(Services{.clock = qor::GameClock(),
                      .localeSource = qor::ProcessLocaleSettings,
                      .settingsPath = qor::kSettingsFileName},
             parent) {}

TForm1::TForm1(Services services, QWidget *parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TForm1>()),
      clock_(Required(std::move(services.clock), "Services::clock")),
      localeSource_(Required(std::move(services.localeSource), "Services::localeSource")),
      locale_(localeSource_()),
      settings_(std::make_unique<qor::SettingsSession>(std::move(services.settingsPath))) {
    ui->setupUi(this);
    SharpenWindowFont(this);
    qor::PlaceOnScreen(this, QPoint(199, 107));
    // Reading the icons and handing them to the desktop takes as long as a
    // tenth of the start: they follow once the window is on the screen.
    // The first paint goes on with the window's children and the copy to the
    // screen; the icons wait until they are done.
    new OnFirst(this, QEvent::Paint,
                [this] { QTimer::singleShot(0, this, [this] { SetWindowIcon(); }); });
    // The report and the about text have eight lines each and no scroll bars: a
    // narrow margin and a slightly smaller line (the window font has a wide line
    // gap) let all eight show.
    for (QPlainTextEdit *memo : {ui->Memo1, ui->Memo2}) {
        QFont font = memo->font();
        font.setPixelSize(10);
        memo->setFont(font);
        memo->document()->setDocumentMargin(2);
    }

    troopBoxes_ = {ui->CheckBox1,  ui->CheckBox2,  ui->CheckBox3,  ui->CheckBox4,  ui->CheckBox5,
                   ui->CheckBox6,  ui->CheckBox7,  ui->CheckBox8,  ui->CheckBox9,  ui->CheckBox10,
                   ui->CheckBox11, ui->CheckBox12, ui->CheckBox13, ui->CheckBox14, ui->CheckBox15};

    castles_ = new EntryListModel(this, qor::SpokenCastleEntry);
    targets_ = new EntryListModel(this);
    newestFirst_ = new ReversedRows(targets_, this);

    ui->ListBox1->setModel(castles_);
    ui->ComboBox1->setModel(castles_);
    ui->ListBox2->setModel(targets_);
    ui->ComboBox2->setModel(newestFirst_);
    for (QComboBox *chooser : {ui->ComboBox1, ui->ComboBox2}) {
        new qor::SpokenChooser(chooser);
        chooser->setItemDelegate(new StartOfEntryDelegate(chooser));
        // The drop-down shows eight entries; a scroll bar tells of the rest.
        chooser->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    for (QListView *list : {ui->ListBox1, ui->ListBox2}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setItemDelegate(new StartOfEntryDelegate(list));
    }
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        edit->setValidator(new Cp1252Validator(edit));
        // Long entries and pastes are kept whole up to the limit of a field.
        edit->setMaxLength(kFieldCharacters);
    }
    // Each timing group is one tab stop. The results, the start castle's levels
    // and the about text look disabled, but can be reached and read.
    new qor::OptionGroupTabStop({ui->RadioButton1, ui->RadioButton2}, this);
    new qor::OptionGroupTabStop({ui->RadioButton3, ui->RadioButton4, ui->RadioButton5}, this);
    new qor::LegibleLook(this,
                         {ui->Edit8, ui->Edit10, ui->Edit5, ui->Edit12, ui->Edit13, ui->Memo2});
    qor::KeepFramesWhole({ui->ListBox1, ui->ListBox2, ui->Memo1, ui->Memo2});
    auto *paste = new CoordinatePaste(this);
    paste->AddPair(ui->Edit1, ui->Edit2);
    paste->AddPair(ui->Edit3, ui->Edit4);
    paste->AddPair(ui->Edit14, ui->Edit15);
    // The attack plan: Ctrl+P on both pages, and in the menus of the target
    // fields and of the report.
    plan_ = std::make_unique<qor::Plan>();
    planAction_ = new QAction(QStringLiteral("Angriffsplan…"), this);
    planAction_->setObjectName(QStringLiteral("PlanAction"));
    planAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    planAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(planAction_);
    connect(planAction_, &QAction::triggered, this,
            [this] { Guarded(&TForm1::PlanActionTrigger); });
    paste->AddMenuAction(ui->Edit3, planAction_);
    paste->AddMenuAction(ui->Edit4, planAction_);
    ui->Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->Memo1, &QWidget::customContextMenuRequested, this, [this](QPoint position) {
        QMenu *menu = ui->Memo1->createStandardContextMenu(position);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        menu->addAction(planAction_);
        menu->popup(ui->Memo1->viewport()->mapToGlobal(position));
    });
    reminders_ = new ReminderTray(this, locale_, clock_);
    reminders_->SetPlanAction(planAction_);
    // At a march's departure the plan says so, to a screen reader too.
    connect(reminders_, &ReminderTray::planDeparture, this, [this](const QString &text) {
        if (planWindow_ == nullptr) return;
        if (!planWindow_->isVisible()) planWindow_->show();
        planWindow_->AnnounceDeparture(text);
    });
    // The reminders by keyboard (Alt+E) and in the window's context menu.
    addAction(reminders_->WindowAction());
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // For screen readers: the results read with their labels, the changes of
    // the lists told, the page named when the tab bar takes the focus.
    announcement_ = new qor::Announcement(this);
    qor::DescribeByLabel(ui->Edit8, ui->Label6);
    qor::DescribeByLabel(ui->Edit10, ui->Label8);
    new qor::SpokenTabs(ui->PageControl1->tabBar());
    qor::ShowFocusFromTheStart(this);
    choices_ = new UserChoice(this);
    ConnectHandlers();
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { EndOnce(); });

    Guarded(&TForm1::FormCreate);
    Guarded(&TForm1::PlanOpen);
}

void TForm1::SetWindowIcon() {
    LoadIcons();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/qor/icons/qor-%1.png").arg(size), QSize(size, size));
    }
    setWindowIcon(icon);
}

TForm1::~TForm1() {
    EndOnce();
    // The plan's window goes before the plan it shows.
    delete planWindow_;
    planWindow_ = nullptr;
}

// The lists are saved once: when the window is closed, when the program's
// event loop ends, or when the window goes without either. A window is closed
// by the user, by an end signal and when Windows asks whether the session
// may end; Windows may end the program right after that, before any window
// is destroyed.
void TForm1::EndOnce() {
    if (ended_) return;
    ended_ = true;
    Guarded(&TForm1::FormDestroy);
    Guarded(&TForm1::PlanSave);
}

void TForm1::Guarded(void (TForm1::*handler)()) {
    qor::RunGuarded(this, [this, handler] { (this->*handler)(); });
}

void TForm1::ConnectHandlers() {
    connect(ui->Button1, &QPushButton::clicked, this, [this] { Guarded(&TForm1::Button1Click); });
    connect(ui->Button2, &QPushButton::clicked, this, [this] { Guarded(&TForm1::Button2Click); });
    connect(ui->Button3, &QPushButton::clicked, this, [this] { Guarded(&TForm1::Button3Click); });
    connect(ui->Button4, &QPushButton::clicked, this, [this] { Guarded(&TForm1::Button4Click); });
    connect(ui->Button5, &QPushButton::clicked, this, [this] { Guarded(&TForm1::Button5Click); });
    connect(ui->Button6, &QPushButton::clicked, this, [this] { Guarded(&TForm1::Button6Click); });
    connect(ui->Button7, &QPushButton::clicked, this, [this] { Guarded(&TForm1::Button7Click); });
    // Typing into a time field chooses its option, and Enter there calculates
    // that option; a text the program writes chooses nothing.
    const std::tuple<QLineEdit *, QRadioButton *, QPushButton *> timeFields[] = {
        {ui->Edit6, ui->RadioButton1, ui->Button2},
        {ui->Edit7, ui->RadioButton2, ui->Button2},
        {ui->Edit9, ui->RadioButton4, ui->Button3},
        {ui->Edit11, ui->RadioButton5, ui->Button3},
    };
    for (const auto &[time, option, button] : timeFields) {
        connect(time, &QLineEdit::textEdited, option, [option] { option->setChecked(true); });
        connect(time, &QLineEdit::returnPressed, button, [option, button] {
            option->setChecked(true);
            button->click();
        });
    }

    // The choosers' and the lists' handlers run on the user's choice only.
    for (QComboBox *chooser : {ui->ComboBox1, ui->ComboBox2}) choices_->Watch(chooser);
    for (QListView *list : {ui->ListBox1, ui->ListBox2}) choices_->Watch(list);
    connect(choices_, &UserChoice::chosen, this, [this](QWidget *where) {
        const std::pair<QWidget *, void (TForm1::*)()> handlers[] = {
            {ui->ComboBox1, &TForm1::ComboBox1Change},
            {ui->ComboBox2, &TForm1::ComboBox2Change},
            {ui->ListBox1, &TForm1::ListBox1Click},
            {ui->ListBox2, &TForm1::ListBox2Click},
        };
        for (const auto &[widget, handler] : handlers) {
            if (widget == where) Guarded(handler);
        }
    });
}

void TForm1::closeEvent(QCloseEvent *event) {
    // The user's close of a window whose save fails offers a way out; an end
    // signal, the session's end or a display that went away ask nobody.
    if (!ended_ && !listsDone_ && !qor::EndRequested() && qor::BoxesShown() && !CloseByUser()) {
        event->ignore();
        return;
    }
    if (planWindow_ != nullptr) planWindow_->close();
    EndOnce();
    QWidget::closeEvent(event);
}

bool TForm1::CloseByUser() {
    qor::UserCloseResult result;
    qor::RunGuarded(this, [this, &result] {
        result = qor::SaveAtUserClose(
            [this] { return settings_->Save(castles_->entries(), targets_->entries()); },
            [this](const std::string &question) {
                QStringList choices;
                for (const char *text : qor::kFailedCloseChoiceTexts) choices << ToQString(text);
                return static_cast<qor::FailedCloseChoice>(
                    qor::AskChoice(this, QStringLiteral("qorSaveFailed"), ToQString(question),
                                   choices, static_cast<int>(qor::kFailedCloseDefault),
                                   static_cast<int>(qor::kFailedCloseEscape)));
            });
        if (!result.notice.empty()) qor::ShowNotice(this, ToQString(result.notice));
    });
    listsDone_ = result.close;  // saved, or given up: the end saves them no more
    return result.close;
}

void TForm1::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LocaleChange) {
        locale_ = localeSource_();
        if (planWindow_ != nullptr) planWindow_->PlanReplaced();  // dates in the new form
        if (reminders_ != nullptr) reminders_->SetLocale(locale_);
    }
    QWidget::changeEvent(event);
}

void TForm1::SelectFirst(QComboBox *chooser) {
    chooser->setCurrentIndex(chooser->count() > 0 ? 0 : -1);
}

void TForm1::AppendRow(EntryListModel *model, std::string entry) {
    ProgramChange change(*choices_);
    model->append(std::move(entry));
}

// ---- Lifecycle -------------------------------------------------------------

void TForm1::FormCreate() {
    ui->Memo1->clear();
    {
        ProgramChange change(*choices_);
        castles_->assign({});
    }

    // The lists are filled in one go, and the first castle applied, also when
    // the file failed part of the way.
    qor::OpenedSettings opened = settings_->Open();
    {
        ProgramChange change(*choices_);
        castles_->assign(std::move(opened.castles));
        targets_->assign(std::move(opened.targets));
        ui->ComboBox2->setCurrentIndex(-1);
        SelectFirst(ui->ComboBox1);
        if (ui->ComboBox1->count() > 0) ComboBox1Change();
    }
    // Notices wait until the window shows.
    for (const std::string &notice : opened.notices) {
        QTimer::singleShot(0, this,
                           [this, text = ToQString(notice)] { qor::ShowNotice(this, text); });
    }
    // The about text, also when the file could not be read. It goes into the
    // field's document, which lays it out when its page is first painted:
    // the field itself would lay out its first line at once, a hundredth of
    // the start.
    QStringList about;
    for (const char *line : kAboutLines) about.append(QString::fromUtf8(line));
    ui->Memo2->document()->setPlainText(about.join(QLatin1Char('\n')));
    if (!opened.failure.empty()) throw qor::Failure(opened.failure);

    if (opened.existed) {
        RefreshTargetChooser();
        if (ui->ComboBox2->currentIndex() >= 0) {
            const auto [x, y] = qor::SplitTargetAtStartup(ToStdString(WholeEntry(ui->ComboBox2)));
            ui->Edit3->setText(ToQString(x));
            ui->Edit4->setText(ToQString(y));
        }
    }
}

void TForm1::FormDestroy() {
    if (listsDone_) return;
    const std::string notice = qor::SaveAtEnd(
        [this] { return settings_->Save(castles_->entries(), targets_->entries()); },
        [this] { return settings_->KeepEmergencyCopy(castles_->entries(), targets_->entries()); });
    if (!notice.empty()) qor::ShowNotice(this, ToQString(notice));
}

// ---- Calculation page ------------------------------------------------------

void TForm1::Button2Click() {
    CalculateGroup({{ui->RadioButton1, qor::MarchMode::ArriveAt, ui->Edit6},
                    {ui->RadioButton2, qor::MarchMode::ArriveIn, ui->Edit7}},
                   ui->Edit8);
}

void TForm1::Button3Click() {
    CalculateGroup({{ui->RadioButton3, qor::MarchMode::DepartNow, nullptr},
                    {ui->RadioButton4, qor::MarchMode::DepartAt, ui->Edit9},
                    {ui->RadioButton5, qor::MarchMode::DepartIn, ui->Edit11}},
                   ui->Edit10);
}

// The checked option of the group is calculated; a departure to remind of is
// kept until it is time to march.
void TForm1::CalculateGroup(std::initializer_list<TimingOption> group, QLineEdit *resultField) {
    const auto checked = std::find_if(group.begin(), group.end(), [](const TimingOption &option) {
        return option.button->isChecked();
    });
    if (checked == group.end()) {
        qor::ShowNotice(this, QString::fromUtf8(kChooseOption));
        return;
    }
    const std::string text = checked->input != nullptr ? ToStdString(checked->input->text()) : "";
    const qor::DateTime input =
        qor::ReadMarchInput(checked->mode, text, locale_, qor::YearOf(clock_.LocalNow()));
    Page page(*this, resultField);
    const qor::MarchTimes times = qor::CalculateTimes(page, checked->mode, input, locale_);
    if (const auto &reminder = times.reminder) {
        reminders_->Add(reminder->start, reminder->target, reminder->departure,
                        reminder->departureAt);
    }
    // The focus goes to the answer, so that a screen reader reads it at once;
    // it is told with its label too (a screen reader may take the new text
    // for a move of the caret and read the text alone).
    if (times.outcome == qor::MarchOutcome::Done) {
        resultField->setFocus(Qt::OtherFocusReason);
        Confirm("", ToStdString(resultField->accessibleDescription()));
    }
}

void TForm1::ComboBox1Change() {
    for (QLineEdit *edit : {ui->Edit1, ui->Edit2, ui->Edit5, ui->Edit12, ui->Edit13}) {
        edit->clear();
    }
    const qor::CastleFields castle = qor::SplitCastleEntry(ToStdString(WholeEntry(ui->ComboBox1)));
    ui->Edit1->setText(ToQString(castle.x));
    ui->Edit2->setText(ToQString(castle.y));
    ui->Edit5->setText(ToQString(castle.horses));
    ui->Edit12->setText(ToQString(castle.foot));
    ui->Edit13->setText(ToQString(castle.wheels));
}

void TForm1::ComboBox2Change() {
    ui->Edit3->clear();
    ui->Edit4->clear();
    const auto [x, y] = qor::SplitTarget(ToStdString(WholeEntry(ui->ComboBox2)));
    ui->Edit3->setText(ToQString(x));
    ui->Edit4->setText(ToQString(y));
}

// ---- Castles page ----------------------------------------------------------

std::string TForm1::EditorEntry() const {
    return qor::MakeCastleEntry({
        .x = ToStdString(ui->Edit14->text()),
        .y = ToStdString(ui->Edit15->text()),
        .name = ToStdString(ui->Edit16->text()),
        .horses = ToStdString(ui->Edit17->text()),
        .foot = ToStdString(ui->Edit18->text()),
        .wheels = ToStdString(ui->Edit19->text()),
    });
}

void TForm1::Button1Click() {
    AppendRow(castles_, EditorEntry());
    Confirm(kCastleAdded, qor::SpokenCastleEntry(castles_->at(castles_->rowCount() - 1)));
    SelectFirst(ui->ComboBox1);
    ComboBox1Change();
}

void TForm1::ListBox1Click() {
    ui->Button5->setEnabled(true);
    for (QLineEdit *edit :
         {ui->Edit14, ui->Edit15, ui->Edit16, ui->Edit17, ui->Edit18, ui->Edit19}) {
        edit->clear();
    }
    const qor::CastleFields castle = qor::SplitCastleEntry(castles_->at(SelectedRow(ui->ListBox1)));
    ui->Edit14->setText(ToQString(castle.x));
    ui->Edit15->setText(ToQString(castle.y));
    ui->Edit16->setText(ToQString(castle.name));
    ui->Edit17->setText(ToQString(castle.horses));
    ui->Edit18->setText(ToQString(castle.foot));
    ui->Edit19->setText(ToQString(castle.wheels));
}

void TForm1::Button5Click() {
    std::string entry = EditorEntry();
    const int row = SelectedRow(ui->ListBox1);
    Confirm(row >= 0 ? kCastleChanged : kCastleAdded, qor::SpokenCastleEntry(entry));
    if (row >= 0) {
        ProgramChange change(*choices_);
        castles_->replace(row, std::move(entry));
    } else {
        AppendRow(castles_, std::move(entry));
    }
    SelectFirst(ui->ComboBox1);
    ComboBox1Change();
}

void TForm1::Button4Click() {
    const int row = SelectedRow(ui->ListBox1);
    if (row >= 0) {
        Confirm(kCastleDeleted, qor::SpokenCastleEntry(castles_->at(row)));
    } else {
        Confirm(kNoCastleSelected);
    }
    {
        ProgramChange change(*choices_);
        if (row >= 0) castles_->remove(row);
        ui->ListBox1->selectionModel()->clear();
    }
    SelectFirst(ui->ComboBox1);
}

void TForm1::ListBox2Click() {
    RefreshTargetChooser();
}

void TForm1::Button6Click() {
    const int row = SelectedRow(ui->ListBox2);
    if (row >= 0) {
        Confirm(kTargetRemoved, std::string(targets_->at(row)));
    } else {
        Confirm(kNoTargetSelected);
    }
    if (row >= 0) {
        ProgramChange change(*choices_);
        targets_->remove(row);
        ui->ListBox2->selectionModel()->clear();
    }
    RefreshTargetChooser();
}

void TForm1::Button7Click() {
    Confirm(kTargetsCleared);
    ProgramChange change(*choices_);
    targets_->assign({});
}

// ---- Attack plan -----------------------------------------------------------

void TForm1::PlanActionTrigger() {
    if (planWindow_ == nullptr) {
        planWindow_ = new PlanWindow({plan_.get(), &locale_, clock_, castles_, AskPlanFileName,
                                      clockSetting_, qor::KnownZoneNames, qor::ZoneOfSetting},
                                     this);
        connect(planWindow_, &PlanWindow::clockChanged, this,
                [this](const qor::ClockSetting &setting) {
                    qor::RunGuarded(this, [this, &setting] { PlanClockChanged(setting); });
                });
        connect(planWindow_, &PlanWindow::planChanged, this,
                [this] { Guarded(&TForm1::PlanChanged); });
        connect(planWindow_, &PlanWindow::soundSwitched, reminders_, &ReminderTray::SetPlanSound);
    }
    // The slowest ticked troop under the start castle's levels, or at base
    // pace when the levels do not read.
    qor::TickedTroops ticked{};
    for (int row = 0; row < qor::kTroopCount; ++row) ticked[row] = troopBoxes_[row]->isChecked();
    int troop = qor::SlowestTroop(ticked, {});
    try {
        troop = qor::SlowestTroop(ticked, {qor::ReadWholeNumber(ToStdString(ui->Edit5->text())),
                                           qor::ReadWholeNumber(ToStdString(ui->Edit12->text())),
                                           qor::ReadWholeNumber(ToStdString(ui->Edit13->text()))});
    } catch (const qor::Failure &) {
    }
    planWindow_->Open(ui->Edit3->text(), ui->Edit4->text(), troop);
}

void TForm1::PlanOpen() {
    planStore_ = std::make_unique<qor::PlanStore>();
    qor::OpenedPlan opened = planStore_->Open();
    plan_->Assign(std::move(opened.marches), opened.spacing);
    // The game clock of this world, from the start: every "now" follows it.
    if (opened.clock) {
        clockSetting_ = *opened.clock;
        try {
            clock_.Set(clockSetting_.leadMs, qor::ZoneOfSetting(clockSetting_));
        } catch (const qor::Failure &failure) {
            // A zone this system does not know: the clock stays the
            // computer's, and the setting is kept in the file as it is.
            opened.notices.push_back(failure.what());
        }
    }
    for (const std::string &notice : opened.notices) {
        // A second window in the folder is warned once, of qor.ini; the plan
        // of the window that closes later keeps the other's as a copy.
        if (notice == qor::SharedFileWarning(qor::kPlanFileName)) continue;
        QTimer::singleShot(0, this,
                           [this, text = ToQString(notice)] { qor::ShowNotice(this, text); });
    }
    if (!opened.failure.empty()) throw qor::Failure(opened.failure);
    if (!plan_->empty()) PlanChanged();
}

void TForm1::PlanClockChanged(const qor::ClockSetting &setting) {
    clockSetting_ = setting;
    if (planStore_ != nullptr) planStore_->SetClock(setting);
    reminders_->Check();  // the next notice is due at another moment of the computer's clock
}

void TForm1::PlanSave() {
    if (planStore_ == nullptr) return;
    const std::string notice = planStore_->Save(*plan_);
    if (!notice.empty()) qor::ShowNotice(this, ToQString(notice));
}

void TForm1::PlanChanged() {
    // The window has worked the plan out already.
    if (planWindow_ != nullptr) {
        reminders_->SetPlanReminders(qor::PlanReminders(planWindow_->Rows(), *plan_));
    } else {
        reminders_->SetPlanReminders(
            qor::PlanReminders(qor::WorkOutPlan(*plan_, clock_.Zone()), *plan_));
    }
}

// The message is told once the handler is done, so that what the handler
// changed (the focus, the lists) is not told over it.
void TForm1::Confirm(const char *what, const std::string &spoken) {
    const QString message = QString::fromUtf8(what) + ToQString(spoken);
    QTimer::singleShot(0, announcement_,
                       [announcement = announcement_, message] { announcement->Say(message); });
}

// ---- Recent targets --------------------------------------------------------

void TForm1::RecordTarget(const std::string &target) {
    const qor::TargetRecording change = qor::PlanTargetRecording(targets_->entries(), target);
    if (!change.appended) return;
    {
        ProgramChange programChange(*choices_);
        const int dropped = static_cast<int>(change.droppedAtFront);
        if (dropped > 0) {
            // The list would make a neighbour of a removed current entry current
            // and selected by itself. The user's selection stays as it is: a
            // dropped entry leaves nothing selected, a later one stays selected.
            QItemSelectionModel *selection = ui->ListBox2->selectionModel();
            if (selection->currentIndex().isValid() && selection->currentIndex().row() < dropped) {
                selection->clearCurrentIndex();
            }
            targets_->remove(0, dropped);
        }
        AppendRow(targets_, target);
    }
    RefreshTargetChooser();
}

void TForm1::RefreshTargetChooser() {
    SelectFirst(ui->ComboBox2);
}

#include "Unit1.moc"
