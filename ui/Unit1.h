#pragma once
// The main window: the calculation page, the castles page and their handlers.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "calc/march.h"
#include "places/file_system.h"
#include "places/settings_file.h"
#include "runtime/datetime.h"
#include "runtime/locale_settings.h"

class QComboBox;
class QLineEdit;
class QEvent;
class QListView;
class QSortFilterProxyModel;
class EntryListModel;
class ReminderTray;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Lifecycle.
    void FormCreate();
    void FormDestroy();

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

  protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    class Page;
    class ProgramChange;

    void Guarded(void (TForm1::*handler)());
    void ConnectHandlers();
    void ListSelectionChanged(QListView *view, void (TForm1::*handler)());
    void SelectFirst(QComboBox *chooser);
    void AppendRow(EntryListModel *model, std::string entry);
    std::string EditorEntry() const;
    void ShowMarch(QLineEdit *resultField, qor::DateTime result, qor::DateTime departure,
                   qor::DateTime arrival,
                   qor::MarchOutcome outcome);  // the castle entry of the six editor fields
    void RemindOfDeparture(qor::DateTime departure);

    std::unique_ptr<Ui::TForm1> ui;
    EntryListModel *castles_ = nullptr;             // ListBox1 and ComboBox1
    EntryListModel *targets_ = nullptr;             // ListBox2, oldest first
    QSortFilterProxyModel *newestFirst_ = nullptr;  // ComboBox2
    ReminderTray *reminders_ = nullptr;
    qor::LocaleSettings locale_;
    int programChange_ = 0;  // > 0 while the program itself changes a list
    bool selectedByPress_ = false;
    bool loadFailed_ = false;
    qor::SettingsSeen seen_;                 // what the start saw of qor.ini
    std::unique_ptr<qor::UseMark> useMark_;  // qor.ini in use by this window
};
