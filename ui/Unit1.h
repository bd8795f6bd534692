#pragma once
// The main window: the calculation page, the castles page and their handlers.

#include <QWidget>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "calc/march.h"
#include "calc/troops.h"
#include "runtime/datetime.h"
#include "runtime/game_clock.h"
#include "runtime/locale_settings.h"
#include "runtime/process_locale.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QEvent;
class QLineEdit;
class ReversedRows;
class EntryListModel;
class ReminderTray;
class PlanWindow;
class QAction;
namespace qor {
class Plan;
class PlanStore;
}  // namespace qor
class UserChoice;

namespace qor {
class SettingsSession;
}

namespace qor {
class Announcement;
}

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    // What the window reads from outside itself. It reads the time from clock
    // only: for the calculations, the year of dates typed without one, and
    // the reminders, and every date-time it reads or writes is in the clock's
    // zone; the locale settings from localeSource, at the start and
    // whenever the system's change; the castles and targets from the file at
    // settingsPath at the start, and writes them there at the end.
    struct Services {
        qor::GameClock clock;
        qor::LocaleSource localeSource;
        std::string settingsPath;
    };

    // The program's window: the process's clock and locale settings, and
    // qor.ini in the current directory.
    explicit TForm1(QWidget *parent = nullptr);
    // Throws std::invalid_argument, before anything is read or shown, when
    // the clock or the locale source is empty.
    explicit TForm1(Services services, QWidget *parent = nullptr);
    ~TForm1() override;

  protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    class Page;
    struct TimingOption;  // a timing option: its radio button, mode and input field

    // Lifecycle.
    void FormCreate();
    void FormDestroy();
    void SetWindowIcon();
    void EndOnce();  // FormDestroy, once: at the window's close or the program's end
    // The save at the user's close, with its way out; whether the window may close.
    bool CloseByUser();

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

    // The attack plan's window, built when first opened.
    void PlanActionTrigger();
    void PlanChanged();  // the reminders follow the plan
    void PlanOpen();     // qor-plan.ini, read at the start
    void PlanSave();     // and written at the end
    // The game clock set in the plan window, kept in qor-plan.ini.
    void PlanClockChanged(const qor::ClockSetting &setting);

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
    void CalculateGroup(std::initializer_list<TimingOption> group, QLineEdit *resultField);

    std::unique_ptr<Ui::TForm1> ui;
    std::vector<QCheckBox *> troopBoxes_;  // the troop table's rows
    EntryListModel *castles_ = nullptr;    // ListBox1 and ComboBox1
    EntryListModel *targets_ = nullptr;    // ListBox2, oldest first
    ReversedRows *newestFirst_ = nullptr;  // ComboBox2, newest first
    ReminderTray *reminders_ = nullptr;
    qor::Announcement *announcement_ = nullptr;
    UserChoice *choices_ = nullptr;  // the lists' and the choosers' handlers run on its signal
    qor::GameClock clock_;
    qor::LocaleSource localeSource_;
    qor::LocaleSettings locale_;
    bool ended_ = false;
    bool listsDone_ = false;  // the user's close saved the lists, or gave them up
    std::unique_ptr<qor::SettingsSession>
        settings_;  // qor.ini, read at the start, written at the end
    std::unique_ptr<qor::Plan> plan_;
    std::unique_ptr<qor::PlanStore> planStore_;  // qor-plan.ini
    QAction *planAction_ = nullptr;              // PlanAction: opens the attack plan
    PlanWindow *planWindow_ = nullptr;
    qor::ClockSetting clockSetting_;  // the game clock's, as qor-plan.ini keeps it
};
