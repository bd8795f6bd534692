#pragma once
// The attack plan's window "Angriffsplan": the target, the wished arrival and
// the troop, "Alle Burgen" to plan a march from every own castle, a single
// castle added, the table of marches soonest departure first with the time
// left counted down each second, the order of landing, copies for a
// spreadsheet and a forum, and a file in either form. Everything is reached
// by Tab; the table by the arrow keys, Delete removes a march.

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "calc/plan.h"
#include "runtime/datetime.h"
#include "runtime/game_clock.h"
#include "runtime/locale_settings.h"

class EntryListModel;
class PlanTableModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

// What the window works with; all of it outlives the window.
struct PlanServices {
    qor::Plan *plan = nullptr;                    // the plan, kept by the main window
    const qor::LocaleSettings *locale = nullptr;  // read at each text written
    qor::GameClock clock;                         // the main window's: the game's time and zone
    const EntryListModel *castles = nullptr;      // the own castles
    // Asks for the name of a file to save the table in; filter is set to the
    // filter of the form chosen (kPlanCsvFilter or kPlanBbFilter). An empty
    // name: the user cancelled.
    std::function<QString(QWidget *parent, QString *filter)> askSaveName;
    // The game clock's setting as the window opens (the clock shows it).
    qor::ClockSetting clockSetting;
    // The names of the zones the system knows, for the choice of the game's
    // zone, and the rules of a setting's zone (failing for one it does not
    // know). Without them only "Systemzeit" is offered.
    std::function<std::vector<std::string>()> zoneNames;
    std::function<qor::SharedZone(const qor::ClockSetting &)> zoneOf;
};

inline constexpr const char *kPlanCsvFilter = "CSV für Tabellenprogramme (*.csv)";
inline constexpr const char *kPlanBbFilter = "BB-Code für Foren (*.txt)";

// The line that tells of a departure: a screen reader meets it as an alert
// (its role), which it reads when the line shows.
class PlanAlertLabel : public QLabel {
    Q_OBJECT
  public:
    explicit PlanAlertLabel(QWidget *parent = nullptr);
    // Shows text anew, so that the alert is told again.
    void Tell(const QString &text);
};

// Asks for the file's name in the system's dialog "Plan speichern".
QString AskPlanFileName(QWidget *parent, QString *filter);

class PlanWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PlanWindow(PlanServices services, QWidget *parent = nullptr);
    ~PlanWindow() override;

    // Shows the window with the target and the troop (-1 keeps the troop)
    // when it is not shown yet; brings it to the front in any case.
    void Open(const QString &targetX, const QString &targetY, int troop);

    // Works the plan out afresh after it changed elsewhere (a file read).
    void PlanReplaced();

    // Tells of a departure that has come: the alert line (PlanAlert) shows
    // it, which a screen reader reads as an alert, and the status line too.
    void AnnounceDeparture(const QString &text);

    bool SoundOn() const;
    // The plan worked out, as the table shows it.
    const std::vector<qor::PlannedMarch> &Rows() const;

  signals:
    // The user changed the plan.
    void planChanged();
    void soundSwitched(bool on);
    // The user set the game clock's lead or zone; the clock follows already.
    void clockChanged(const qor::ClockSetting &setting);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    // Handlers, each through the failure display.
    void PlanFillClick();
    void PlanAddClick();
    void PlanRemoveClick();
    void PlanEarlierClick();
    void PlanLaterClick();
    void PlanCopyClick();
    void PlanCopyBBClick();
    void PlanSaveClick();
    void PlanSpacingChange(int seconds);
    void ClockOffsetEdited();  // PlanClockOffset: the lead in seconds
    void ClockZoneChosen();    // PlanClockZone
    void ClockTakeClick();     // the lead from what the game shows (PlanClockGameTime)

    void SetClock(const qor::ClockSetting &setting);
    void ShowClock();           // the game's time and the notice beside it
    void ShowArrivalReading();  // what a wished arrival in a skipped or repeated hour is

    void Guarded(void (PlanWindow::*handler)());
    void Changed(int selectMarch = -1);  // the table follows the plan, the march selected
    void Move(bool later);
    int SelectedMarch() const;
    void Status(const QString &text);
    void Tick();  // the time left of the rows shown, then the next second
    void ArmCountdown();

    PlanServices services_;
    PlanTableModel *model_ = nullptr;
    QLineEdit *targetX_ = nullptr;
    QLineEdit *targetY_ = nullptr;
    QLineEdit *arrival_ = nullptr;
    QComboBox *troop_ = nullptr;
    QSpinBox *spacing_ = nullptr;
    QComboBox *castle_ = nullptr;
    QTableView *table_ = nullptr;
    QCheckBox *sound_ = nullptr;
    QLabel *status_ = nullptr;
    PlanAlertLabel *alert_ = nullptr;
    QLabel *arrivalReading_ = nullptr;
    QLineEdit *clock_ = nullptr;
    QLabel *clockNotice_ = nullptr;
    QLineEdit *clockOffset_ = nullptr;
    QComboBox *clockZone_ = nullptr;
    QLineEdit *gameTime_ = nullptr;
    QTimer countdown_;
};
