#include "Unit1.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>
#include <QValidator>
#include <cstdint>
#include <limits>
#include <string_view>

#include "access_aids.h"
#include "calc/march.h"
#include "coordinate_paste.h"
#include "entry_list_model.h"
#include "places/castle_entry.h"
#include "places/recent_targets.h"
#include "places/settings_file.h"
#include "reminder_tray.h"
#include "runtime/cp1252.h"
#include "runtime/datetime.h"
#include "runtime/failure.h"
#include "runtime/number_text.h"
#include "runtime/process_locale.h"
#include "runtime/qt/message_boxes.h"
#include "runtime/save_guard.h"
#include "ui_Unit1.h"

namespace {

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}
std::string S(const QString &text) {
    return text.toStdString();
}

// Keeps only characters that the settings file can hold, in typed and pasted text
// alike. Line breaks go too: an entry is one line of the file. So does the null
// character, which no text field can hold (it would end every message made of
// the text, such as a failure that quotes it).
class Cp1252Validator : public QValidator {
  public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override {
        QString kept;
        kept.reserve(input.size());
        int newPos = pos;
        for (qsizetype i = 0; i < input.size();) {
            const QChar c = input.at(i);
            char32_t codePoint = c.unicode();
            qsizetype length = 1;
            if (c.isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate()) {
                codePoint = QChar::surrogateToUcs4(c, input.at(i + 1));
                length = 2;
            }
            if (codePoint != U'\n' && codePoint != U'\r' && codePoint != U'\0' &&
                qor::IsCp1252Character(codePoint)) {
                kept.append(input.mid(i, length));
            } else if (i < pos) {
                newPos -= static_cast<int>(std::min<qsizetype>(length, pos - i));
            }
            i += length;
        }
        input = kept;
        pos = newPos;
        return Acceptable;
    }
};

// Shows a list newest first: the source rows in reverse order.
class ReversedRows : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override {
        return left.row() > right.row();
    }
};

// Lays out at most the start of an entry. The lists and the choosers' drop-down
// lists are far narrower than this many characters and cut the rest off anyway,
// but laying out the whole of a very long entry (a pasted text of many thousands
// of characters) on every repaint would make the window sluggish.
class StartOfEntryDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr qsizetype kShownCharacters = 1000;

  protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.size() > kShownCharacters) option->text.truncate(kShownCharacters);
    }
};

int SelectedRow(const QListView *view) {
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Shown when "Berechnen" is pressed with no timing option chosen in its group.
constexpr const char *kChooseOption = "Bitte gewünschte Option wählen!";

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

}  // namespace

// Marks list changes that the program makes, so they never count as the user's selection.
class TForm1::ProgramChange {
  public:
    explicit ProgramChange(TForm1 &form) : form_(form) { ++form_.programChange_; }
    ~ProgramChange() { --form_.programChange_; }
    ProgramChange(const ProgramChange &) = delete;
    ProgramChange &operator=(const ProgramChange &) = delete;

  private:
    TForm1 &form_;
};

// What the march calculation reads from and writes to the calculation page.
class TForm1::Page : public qor::MarchPage {
  public:
    explicit Page(TForm1 &form) : form_(form) {}

    std::string FieldText(std::string_view name) const override {
        const auto *edit = form_.findChild<QLineEdit *>(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        if (edit == nullptr) throw qor::Failure("Unbekanntes Feld " + std::string(name));
        return S(edit->text());
    }
    bool TroopTicked(int row) const override {
        const QCheckBox *boxes[] = {
            form_.ui->CheckBox1,  form_.ui->CheckBox2,  form_.ui->CheckBox3,  form_.ui->CheckBox4,
            form_.ui->CheckBox5,  form_.ui->CheckBox6,  form_.ui->CheckBox7,  form_.ui->CheckBox8,
            form_.ui->CheckBox9,  form_.ui->CheckBox10, form_.ui->CheckBox11, form_.ui->CheckBox12,
            form_.ui->CheckBox13, form_.ui->CheckBox14, form_.ui->CheckBox15,
        };
        return row >= 0 && row < 15 && boxes[row]->isChecked();
    }
    void ClearReport() override { form_.ui->Memo1->clear(); }
    void AppendReportLine(const std::string &line) override {
        form_.ui->Memo1->appendPlainText(Q(line));
    }
    void RecordTarget(const std::string &target) override { form_.RecordTarget(target); }
    void ShowNotice(const std::string &text) override { qor::ShowNotice(&form_, Q(text)); }
    qor::DateTime Now() override { return qor::CurrentDateTime(); }

  private:
    TForm1 &form_;
};

// The window icons, compiled into the program (outside any namespace, as Qt requires).
static void LoadIcons() {
    Q_INIT_RESOURCE(qor);
}

TForm1::TForm1(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()), locale_(qor::ProcessLocaleSettings()) {
    qor::NameChoosersByAccessibleName();
    ui->setupUi(this);
    move(199, 107);
    LoadIcons();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/qor/icons/qor-%1.png").arg(size), QSize(size, size));
    }
    setWindowIcon(icon);
    // The report and the about text have eight lines each and no scroll bars: a
    // narrow margin and a slightly smaller line (the window font has a wide line
    // gap) let all eight show.
    for (QPlainTextEdit *memo : {ui->Memo1, ui->Memo2}) {
        QFont font = memo->font();
        font.setPixelSize(10);
        memo->setFont(font);
        memo->document()->setDocumentMargin(2);
    }

    castles_ = new EntryListModel(this);
    targets_ = new EntryListModel(this);
    newestFirst_ = new ReversedRows(this);
    newestFirst_->setSourceModel(targets_);
    newestFirst_->setDynamicSortFilter(true);
    newestFirst_->sort(0);

    ui->ListBox1->setModel(castles_);
    ui->ComboBox1->setModel(castles_);
    ui->ListBox2->setModel(targets_);
    ui->ComboBox2->setModel(newestFirst_);
    for (QComboBox *chooser : {ui->ComboBox1, ui->ComboBox2}) {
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
        // Texts of any length: the default limit would cut long entries and pastes.
        edit->setMaxLength(std::numeric_limits<int>::max());
    }
    // Each timing group is one tab stop; the results and the about text stay
    // disabled but legible.
    new qor::OptionGroupTabStop({ui->RadioButton1, ui->RadioButton2}, this);
    new qor::OptionGroupTabStop({ui->RadioButton3, ui->RadioButton4, ui->RadioButton5}, this);
    for (QWidget *field : {static_cast<QWidget *>(ui->Edit8), static_cast<QWidget *>(ui->Edit10),
                           static_cast<QWidget *>(ui->Memo2)}) {
        qor::KeepDisabledTextLegible(field);
    }
    qor::KeepFramesWhole({ui->ListBox1, ui->ListBox2, ui->Memo1, ui->Memo2});
    auto *paste = new CoordinatePaste(this);
    paste->AddPair(ui->Edit1, ui->Edit2);
    paste->AddPair(ui->Edit3, ui->Edit4);
    paste->AddPair(ui->Edit14, ui->Edit15);
    reminders_ = new ReminderTray(this, locale_);
    ConnectHandlers();

    Guarded(&TForm1::FormCreate);
}

TForm1::~TForm1() {
    Guarded(&TForm1::FormDestroy);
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

    // A chooser's handler runs on the user's selection only (mouse, arrow keys,
    // type-ahead); selections the program makes do not emit activated.
    connect(ui->ComboBox1, &QComboBox::activated, this,
            [this](int) { Guarded(&TForm1::ComboBox1Change); });
    connect(ui->ComboBox2, &QComboBox::activated, this,
            [this](int) { Guarded(&TForm1::ComboBox2Change); });

    // The lists: a selection made with the keyboard or the mouse, and a click on
    // the entry that is already selected.
    const std::pair<QListView *, void (TForm1::*)()> lists[] = {
        {ui->ListBox1, &TForm1::ListBox1Click},
        {ui->ListBox2, &TForm1::ListBox2Click},
    };
    for (const auto &[list, handler] : lists) {
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, view = list, handler = handler] { ListSelectionChanged(view, handler); });
        connect(list, &QAbstractItemView::clicked, this, [this, handler = handler] {
            if (!selectedByPress_) Guarded(handler);
            selectedByPress_ = false;
        });
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }
    // Backspace in a chooser counts as selecting its current entry again.
    ui->ComboBox1->installEventFilter(this);
    ui->ComboBox2->installEventFilter(this);
}

void TForm1::ListSelectionChanged(QListView *view, void (TForm1::*handler)()) {
    if (programChange_ > 0 || SelectedRow(view) < 0) return;
    selectedByPress_ = true;  // the click that follows a press must not run it twice
    Guarded(handler);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        if (watched == ui->ComboBox1) return Guarded(&TForm1::ComboBox1Change), true;
        if (watched == ui->ComboBox2) return Guarded(&TForm1::ComboBox2Change), true;
        if (watched == ui->ListBox1) return Guarded(&TForm1::ListBox1Click), true;
        if (watched == ui->ListBox2) return Guarded(&TForm1::ListBox2Click), true;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        for (QListView *list : {ui->ListBox1, ui->ListBox2}) {
            if (watched != list->viewport()) continue;
            selectedByPress_ = false;
            // A press below the entries keeps the selection as it is.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (!list->indexAt(mouse->position().toPoint()).isValid()) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LocaleChange) locale_ = qor::ProcessLocaleSettings();
    QWidget::changeEvent(event);
}

void TForm1::SelectFirst(QComboBox *chooser) {
    chooser->setCurrentIndex(chooser->count() > 0 ? 0 : -1);
}

void TForm1::AppendRow(EntryListModel *model, std::string entry) {
    ProgramChange change(*this);
    model->append(std::move(entry));
}

// ---- Lifecycle -------------------------------------------------------------

void TForm1::FormCreate() {
    ui->Memo1->clear();
    {
        ProgramChange change(*this);
        castles_->assign({});
    }

    // The lists are filled in one go; the first castle is applied as soon as it
    // is read, also when the file fails later on.
    qor::EntryList castles;
    qor::EntryList targets;
    const auto takeLists = [&] {
        ProgramChange change(*this);
        castles_->assign(std::move(castles));
        targets_->assign(std::move(targets));
        ui->ComboBox2->setCurrentIndex(-1);
        SelectFirst(ui->ComboBox1);
        if (ui->ComboBox1->count() > 0) ComboBox1Change();
    };
    // Another window on the same file is worth a word once this one shows.
    const auto markUse = [this] {
        useMark_ = std::make_unique<qor::UseMark>(qor::kSettingsFileName);
        if (!useMark_->shared()) return;
        QTimer::singleShot(0, this, [this] {
            qor::ShowNotice(this, Q(qor::SharedFileWarning(qor::kSettingsFileName)));
        });
    };
    bool existed = false;
    try {
        existed = qor::LoadSettings(qor::kSettingsFileName, castles, targets, &seen_);
    } catch (...) {
        loadFailed_ = true;
        takeLists();
        markUse();
        throw;
    }
    takeLists();
    markUse();

    if (existed) {
        RefreshTargetChooser();
        if (ui->ComboBox2->currentIndex() >= 0) {
            const auto [x, y] = qor::SplitTargetAtStartup(S(ui->ComboBox2->currentText()));
            ui->Edit3->setText(Q(x));
            ui->Edit4->setText(Q(y));
        }
    }

    QStringList about;
    for (const char *line : kAboutLines) about.append(QString::fromUtf8(line));
    ui->Memo2->clear();
    ui->Memo2->setPlainText(about.join(QLatin1Char('\n')));
}

void TForm1::FormDestroy() {
    std::string kept;
    {
        const qor::SaveGuard saving;  // an end signal now waits until the file is written
        // An unreadable file is kept before it is replaced; without the copy nothing is saved.
        if (loadFailed_) qor::BackupSettings(qor::kSettingsFileName);
        kept = qor::SaveSettingsLists(qor::kSettingsFileName, castles_->entries(),
                                      targets_->entries(), &seen_);
    }
    if (!kept.empty()) {
        qor::ShowNotice(this, Q(qor::OtherVersionKeptNotice(qor::kSettingsFileName, kept)));
    }
}

// ---- Calculation page ------------------------------------------------------

void TForm1::Button2Click() {
    if (!ui->RadioButton1->isChecked() && !ui->RadioButton2->isChecked()) {
        qor::ShowNotice(this, QString::fromUtf8(kChooseOption));
        return;
    }
    Page page(*this);
    qor::DateTime value = 0;
    qor::DateTime arrival = 0;
    qor::MarchOutcome outcome;
    if (ui->RadioButton1->isChecked()) {
        arrival = qor::ReadDateTime(S(ui->Edit6->text()), locale_);
        value = arrival;
        outcome = qor::CalculateMarch(page, "an_um", value, locale_);
    } else {
        // hh:mm:ss by fixed places; the separators are not looked at.
        const QString text = ui->Edit7->text();
        const std::int64_t hours = qor::ReadWholeNumber(S(text.mid(0, 2)));
        const std::int64_t minutes = qor::ReadWholeNumber(S(text.mid(3, 2)));
        const std::int64_t seconds = qor::ReadWholeNumber(S(text.mid(6, 2)));
        const qor::DateTime duration = static_cast<qor::DateTime>(
            static_cast<long double>(hours * 3600 + minutes * 60 + seconds) / 86400.0L);
        arrival = qor::AddDuration(qor::CurrentDateTime(), duration);
        value = duration;
        outcome = qor::CalculateMarch(page, "an_in", value, locale_);
    }
    ShowMarch(ui->Edit8, value, value, arrival, outcome);
    if (outcome == qor::MarchOutcome::Done) RemindOfDeparture(value);
}

void TForm1::Button3Click() {
    if (!ui->RadioButton3->isChecked() && !ui->RadioButton4->isChecked() &&
        !ui->RadioButton5->isChecked()) {
        qor::ShowNotice(this, QString::fromUtf8(kChooseOption));
        return;
    }
    Page page(*this);
    qor::DateTime value = 0;
    qor::DateTime departure = 0;
    qor::MarchOutcome outcome;
    if (ui->RadioButton3->isChecked()) {
        departure = qor::CurrentDateTime();
        value = departure;
        outcome = qor::CalculateMarch(page, "ab_now", value, locale_);
    } else if (ui->RadioButton4->isChecked()) {
        departure = qor::ReadDateTime(S(ui->Edit9->text()), locale_);
        value = departure;
        outcome = qor::CalculateMarch(page, "ab_um", value, locale_);
    } else {
        const qor::DateTime delay = qor::ReadDateTime(S(ui->Edit11->text()), locale_);
        departure = qor::AddDuration(qor::CurrentDateTime(), delay);
        value = delay;
        outcome = qor::CalculateMarch(page, "ab_in", value, locale_);
    }
    ShowMarch(ui->Edit10, value, departure, value, outcome);
    if (!ui->RadioButton3->isChecked()) RemindOfDeparture(departure);
}

// The result field, then the report's closing lines: the current time, the
// departure and the arrival. When the army can no longer arrive in time, the
// result field stays empty and no departure is shown.
void TForm1::ShowMarch(QLineEdit *resultField, qor::DateTime result, qor::DateTime departure,
                       qor::DateTime arrival, qor::MarchOutcome outcome) {
    const bool tooLate = outcome == qor::MarchOutcome::TooLate;
    resultField->setText(tooLate ? QString() : Q(qor::DateTimeText(result, locale_)));
    ui->Memo1->appendPlainText(
        Q("Aktuelle Zeit: " + qor::DateTimeText(qor::CurrentDateTime(), locale_)));
    if (!tooLate)
        ui->Memo1->appendPlainText(Q("Abmarsch: " + qor::DateTimeText(departure, locale_)));
    ui->Memo1->appendPlainText(Q("Ankunft: " + qor::DateTimeText(arrival, locale_)));
}

// A departure still to come is remembered until it is time to march.
void TForm1::RemindOfDeparture(qor::DateTime departure) {
    reminders_->Add(S(ui->Edit1->text() + QLatin1Char(':') + ui->Edit2->text()),
                    S(ui->Edit3->text() + QLatin1Char(':') + ui->Edit4->text()), departure);
}

void TForm1::ComboBox1Change() {
    for (QLineEdit *edit : {ui->Edit1, ui->Edit2, ui->Edit5, ui->Edit12, ui->Edit13}) {
        edit->clear();
    }
    const QString entry =
        ui->ComboBox1->currentIndex() >= 0 ? ui->ComboBox1->currentText() : QString();
    const qor::CastleFields fields = qor::SplitCastleEntry(S(entry));
    ui->Edit1->setText(Q(fields[0]));
    ui->Edit2->setText(Q(fields[1]));
    ui->Edit5->setText(Q(fields[3]));
    ui->Edit12->setText(Q(fields[4]));
    ui->Edit13->setText(Q(fields[5]));
}

void TForm1::ComboBox2Change() {
    ui->Edit3->clear();
    ui->Edit4->clear();
    const QString entry =
        ui->ComboBox2->currentIndex() >= 0 ? ui->ComboBox2->currentText() : QString();
    const auto [x, y] = qor::SplitTarget(S(entry));
    ui->Edit3->setText(Q(x));
    ui->Edit4->setText(Q(y));
}

// ---- Castles page ----------------------------------------------------------

std::string TForm1::EditorEntry() const {
    return qor::MakeCastleEntry(S(ui->Edit14->text()), S(ui->Edit15->text()), S(ui->Edit16->text()),
                                S(ui->Edit17->text()), S(ui->Edit18->text()),
                                S(ui->Edit19->text()));
}

void TForm1::Button1Click() {
    AppendRow(castles_, EditorEntry());
    SelectFirst(ui->ComboBox1);
    ComboBox1Change();
}

void TForm1::ListBox1Click() {
    ui->Button5->setEnabled(true);
    for (QLineEdit *edit :
         {ui->Edit14, ui->Edit15, ui->Edit16, ui->Edit17, ui->Edit18, ui->Edit19}) {
        edit->clear();
    }
    const int row = SelectedRow(ui->ListBox1);
    if (row < 0) throw qor::Failure("Listenindex überschreitet das Maximum (-1)");
    const qor::CastleFields fields = qor::SplitCastleEntry(castles_->at(row));
    ui->Edit14->setText(Q(fields[0]));
    ui->Edit15->setText(Q(fields[1]));
    ui->Edit16->setText(Q(fields[2]));
    ui->Edit17->setText(Q(fields[3]));
    ui->Edit18->setText(Q(fields[4]));
    ui->Edit19->setText(Q(fields[5]));
}

void TForm1::Button5Click() {
    std::string entry = EditorEntry();
    const int row = SelectedRow(ui->ListBox1);
    if (row >= 0) {
        ProgramChange change(*this);
        castles_->replace(row, std::move(entry));
    } else {
        AppendRow(castles_, std::move(entry));
    }
    SelectFirst(ui->ComboBox1);
    ComboBox1Change();
}

void TForm1::Button4Click() {
    const int row = SelectedRow(ui->ListBox1);
    {
        ProgramChange change(*this);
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
        ProgramChange change(*this);
        targets_->remove(row);
        ui->ListBox2->selectionModel()->clear();
    }
    RefreshTargetChooser();
}

void TForm1::Button7Click() {
    ProgramChange change(*this);
    targets_->assign({});
}

// ---- Recent targets --------------------------------------------------------

void TForm1::RecordTarget(const std::string &target) {
    const qor::TargetRecording change = qor::PlanTargetRecording(targets_->entries(), target);
    if (!change.appended) return;
    {
        ProgramChange programChange(*this);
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
