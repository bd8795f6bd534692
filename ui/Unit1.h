#pragma once
// The main window: the calculation page, the castles page and their handlers.

#include <QWidget>
#include <array>
#include <initializer_list>
#include <memory>
#include <string>

#include "calc/march.h"
#include "calc/troops.h"
#include "places/settings_session.h"
#include "runtime/datetime.h"
#include "runtime/locale_settings.h"
#include "runtime/process_locale.h"
#include "ui/user_choice.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QEvent;
class QLineEdit;
class QRadioButton;
class ReversedRows;
class EntryListModel;
class ReminderTray;

namespace qor {
class Announcement;
}

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    // The window reads the time from clock only: for the calculations, the
    // year of dates typed without one, and the reminders.
    explicit TForm1(qor::Clock clock = qor::CurrentDateTime,
                    qor::LocaleSource localeSource = qor::ProcessLocaleSettings,
                    QWidget *parent = nullptr);
    ~TForm1() override;

  protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    class Page;
    using ProgramChange = UserChoice::ProgramChange;

    // Lifecycle.
    void FormCreate();
    void FormDestroy();
    void SetWindowIcon();
    void EndOnce();  // FormDestroy, once: at the window's close or the program's end

    // Calculation page.
    void Button2Click();  // wished arrival -> departure
    void Button3Click();  // departure -> arrival
    void ComboBox1Change();
    void ComboBox2Change();

    // Castles page.
    void Button1Click();  // add a castle
    void Button5Click();  // change the selected castle
    void Button4Click();  // delete the selected castle
    void ListBox1Click();
    void ListBox2Click();
    void Button6Click();  // remove the selected target
    void Button7Click();  // clear all targets

    // Recent targets (oldest first in the list, newest first in the chooser).
    void RecordTarget(const std::string &target);
    void RefreshTargetChooser();
    // Tells a screen reader what a change of the lists did.
    void Confirm(const char *what, const std::string &spoken = {});

    // Each handler runs through the failure display.
    void Guarded(void (TForm1::*handler)());
    void ConnectHandlers();
    void SelectFirst(QComboBox *chooser);
    void AppendRow(EntryListModel *model, std::string entry);
    std::string EditorEntry() const;  // the castle entry of the six editor fields
    // A timing option: its radio button, its mode and its input field (none for "jetzt").
    struct TimingOption {
        QRadioButton *button;
        qor::MarchMode mode;
        QLineEdit *input;
    };
    void CalculateGroup(std::initializer_list<TimingOption> group, QLineEdit *resultField);

    std::unique_ptr<Ui::TForm1> ui;
    std::array<QCheckBox *, qor::kTroopCount> troopBoxes_{};  // the troop table's rows
    EntryListModel *castles_ = nullptr;                       // ListBox1 and ComboBox1
    EntryListModel *targets_ = nullptr;                       // ListBox2, oldest first
    ReversedRows *newestFirst_ = nullptr;                     // ComboBox2, newest first
    ReminderTray *reminders_ = nullptr;
    qor::Announcement *announcement_ = nullptr;
    UserChoice *choices_ = nullptr;  // the lists' and the choosers' handlers run on its signal
    qor::Clock clock_;
    qor::LocaleSource localeSource_;
    qor::LocaleSettings locale_;
    bool ended_ = false;
    qor::SettingsSession settings_;  // qor.ini, read at the start and written at the end
};
