/*
 * Adjusts focus handling, accessibility events and frame drawing of Qt widgets for people who use
 * the keyboard or a screen reader. A factory hands Qt replacement interfaces for named choosers,
 * tab bars and announcements; these hold almost no state and read the live widget at each query.
 * Small helper objects, each owned through a QObject parent, watch signals or events and send what
 * Qt itself does not tell. The two halves meet in SpokenEntry, which both the chooser's interface
 * and SpokenChooser use, and in Announcement, whose message must be stored before the events that
 * make a reader ask for it.
 */
#include "ui/access_aids.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <utility>

namespace qor {

OptionGroupTabStop::OptionGroupTabStop(std::vector<QAbstractButton *> options, QObject *parent)
    : QObject(parent), options_(std::move(options)) {
    for (QAbstractButton *option : options_) {
        // In an exclusive group a change toggles two options, the old one off and the new one on,
        // so Apply runs for both; the last run sees the final state.
        connect(option, &QAbstractButton::toggled, this, [this] { Apply(); });
        option->installEventFilter(this);
    }
    Apply();
}

bool OptionGroupTabStop::eventFilter(QObject *watched, QEvent *event) {
    // Qt makes a focused option the group's tab stop; once the focus has
    // left the group, the stop goes back to the checked (or first) option.
    if (event->type() == QEvent::FocusOut) Apply();
    // The base filter returns false, so the option still gets its event; returning true here would
    // swallow it.
    return QObject::eventFilter(watched, event);
}

// Picks one stop, then sets the focus policy of the whole group. With three options and the second
// checked, the policies become click, strong, click: Tab reaches only the second, while a mouse
// click can still focus the others. An empty group has no front element, hence the early return.
void OptionGroupTabStop::Apply() {
    if (options_.empty()) return;
    QAbstractButton *stop = options_.front();
    for (QAbstractButton *option : options_) {
        if (option->isChecked()) stop = option;
    }
    for (QAbstractButton *option : options_) {
        option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

namespace {

// A chooser read by its accessible name, with its current entry as value and text.
class NamedChooser : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit NamedChooser(QComboBox *chooser) : QAccessibleWidget(chooser, QAccessible::ComboBox) {}

    // The class has two bases, so the pointer must be cast to the text base before it becomes a
    // void pointer; otherwise the caller would get the address of the wrong base.
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return widget()->accessibleName();
        if (kind == QAccessible::Value) return SpokenEntry(Chooser());
        return QAccessibleWidget::text(kind);
    }
    // The drop-down list, as Qt's own chooser shows it.
    int childCount() const override { return 1; }
    // The list's view is the single child, at index 0; indexOfChild gives the reverse answer and
    // must stay in step with it.
    QAccessibleInterface *child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Chooser()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child != nullptr && child->object() == Chooser()->view() ? 0 : -1;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    // Show-menu and press both toggle the list: the view's visibility decides whether it closes or
    // opens. Other actions go to the base class.
    void doAction(const QString &action) override {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
        } else if (Chooser()->view()->isVisible()) {
            Chooser()->hidePopup();
        } else {
            Chooser()->showPopup();
        }
    }

    // The current entry as read-only text.
    QString text(int startOffset, int endOffset) const override {
        // The end offset is exclusive, while mid takes a length: offsets 1 to 4 of "12:34" become
        // mid(1, 3) and give "2:3".
        return SpokenEntry(Chooser()).mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(SpokenEntry(Chooser()).size()); }
    // The text is read-only, so the cursor stays at 0, the selection is empty and the setters
    // below do nothing.
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Reports the whole entry as one run without attributes, from 0 to the character count.
    QString attributes(int, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

  private:
    QComboBox *Chooser() const { return static_cast<QComboBox *>(widget()); }
};

// One tab of a tab bar; the bar's own interface owns it.
class BarTab : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    BarTab(QTabBar *bar, int index) : bar_(bar), index_(index) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface *>(this);
        }
        return nullptr;
    }
    // The guarded pointer turns null when the bar is destroyed, and the index falls out of range
    // when tabs are removed. Screen readers may keep an interface that long, so the methods that
    // read the tab check this first.
    bool isValid() const override { return bar_ != nullptr && index_ < bar_->count(); }
    // A tab is no QObject of its own, so Qt cannot find its interface by object; TabsOnly
    // registers it and keeps the id instead.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override {
        return bar_ != nullptr ? bar_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(bar_);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (!isValid()) return {};
        // The ampersand marks the shortcut letter and is not to be read: "&Plan" becomes "Plan".
        if (kind == QAccessible::Name) return QString(bar_->tabText(index_)).remove(u'&');
        if (kind == QAccessible::Description) return bar_->tabToolTip(index_);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect tab = bar_->tabRect(index_);
        // tabRect is relative to the bar, but accessibility clients expect screen coordinates.
        return QRect(bar_->mapToGlobal(tab.topLeft()), tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) return state;
        state.selectable = true;
        state.focusable = true;
        state.selected = bar_->currentIndex() == index_;
        // The keyboard focus lies on the bar, not on a tab; the current tab stands for it while
        // the bar has it.
        state.focused = state.selected && bar_->hasFocus();
        state.disabled = !bar_->isTabEnabled(index_);
        state.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override {
        if (action == pressAction() && isValid()) bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

  private:
    QPointer<QTabBar> bar_;
    int index_;
};

// A tab bar whose children are its tabs, without the scroll buttons.
class TabsOnly : public QAccessibleWidget {
  public:
    explicit TabsOnly(QTabBar *bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    // The tab interfaces have no object whose end would remove them, so the ids collected in
    // child() are released here.
    ~TabsOnly() override {
        for (const QAccessible::Id id : std::as_const(tabs_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return Bar()->count(); }
    // Creates a tab's interface at the first request and returns the same one afterwards, so a
    // reader meets a stable identity. The key is the position, not the page: after tabs are moved,
    // index 1 describes whatever tab is then second. The cache is mutable because this query is
    // const.
    QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= Bar()->count()) return nullptr;
        if (const auto known = tabs_.constFind(index); known != tabs_.cend()) {
            return QAccessible::accessibleInterface(*known);
        }
        auto *tab = new BarTab(Bar(), index);
        tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    // Searches only interfaces that child() has already created; anything else yields -1.
    int indexOfChild(const QAccessibleInterface *child) const override {
        for (auto it = tabs_.cbegin(); it != tabs_.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        }
        return -1;
    }
    QAccessibleInterface *focusChild() const override {
        return Bar()->hasFocus() ? child(Bar()->currentIndex()) : nullptr;
    }

  private:
    QTabBar *Bar() const { return static_cast<QTabBar *>(widget()); }
    mutable QHash<int, QAccessible::Id> tabs_;
};

// An announcement, read as a notification whose name is its message.
class Notification : public QAccessibleWidget {
  public:
    explicit Notification(Announcement *announcement)
        : QAccessibleWidget(announcement, QAccessible::Notification) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name || kind == QAccessible::Description) {
            return static_cast<Announcement *>(widget())->Message();
        }
        return QAccessibleWidget::text(kind);
    }
};

// Qt asks with the object's class name and then with those of its base classes, so subclasses of
// the bar and the chooser arrive here too. A null result leaves the object to the other factories
// and Qt's own interfaces. Qt keeps the interface it gets, so a chooser needs its accessible name
// before it is first queried.
QAccessibleInterface *ChooserAndTabFactory(const QString &className, QObject *object) {
    if (className == QLatin1String("qor::Announcement")) {
        auto *announcement = qobject_cast<Announcement *>(object);
        return announcement != nullptr ? new Notification(announcement) : nullptr;
    }
    if (className == QLatin1String("QTabBar")) {
        auto *bar = qobject_cast<QTabBar *>(object);
        return bar != nullptr ? new TabsOnly(bar) : nullptr;
    }
    if (className != QLatin1String("QComboBox")) return nullptr;
    auto *chooser = qobject_cast<QComboBox *>(object);
    if (chooser == nullptr || chooser->isEditable() || chooser->accessibleName().isEmpty()) {
        return nullptr;
    }
    return new NamedChooser(chooser);
}

}  // namespace

void InstallAccessibleChoosersAndTabs() {
    static bool installed = false;
    if (!installed) QAccessible::installFactory(ChooserAndTabFactory);
    installed = true;
}

QString SpokenEntry(const QComboBox *chooser) {
    // An index of -1 means that nothing is chosen, which reads as empty text.
    if (chooser->currentIndex() < 0) return {};
    const QString spoken = chooser->currentData(Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? chooser->currentText() : spoken;
}

// spoken_ starts with the present entry, so the closing call to Changed only marks the list and
// tells nothing. The model is connected once, so it must be in place before this object is made.
SpokenChooser::SpokenChooser(QComboBox *chooser)
    : QObject(chooser), chooser_(chooser), spoken_(SpokenEntry(chooser)) {
    connect(chooser, &QComboBox::currentIndexChanged, this, &SpokenChooser::Changed);
    // An entry that is replaced in place changes no index.
    connect(chooser->model(), &QAbstractItemModel::dataChanged, this, &SpokenChooser::Changed);
    Changed();
}

void SpokenChooser::Changed() {
    // Qt marks the current entry in the list only while it is dropped down.
    if (QItemSelectionModel *selection = chooser_->view()->selectionModel()) {
        // The row alone is not enough: the chooser may show another column or a subtree of its
        // model.
        const QModelIndex current = chooser_->model()->index(
            chooser_->currentIndex(), chooser_->modelColumn(), chooser_->rootModelIndex());
        selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    }
    const QString spoken = SpokenEntry(chooser_);
    // dataChanged also comes for rows other than the current one; comparing the text keeps those
    // silent.
    if (spoken == spoken_) return;
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent told(chooser_, 0, spoken_, spoken);
        QAccessible::updateAccessibility(&told);
    }
    // Stored even when no reader is active, so that a reader started later is given the right old
    // text with the next change.
    spoken_ = spoken;
}

// Starts hidden and with no size, and takes neither focus nor mouse, so it cannot get in the way
// of the parent's other widgets.
Announcement::Announcement(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Announcement"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcement::Say(const QString &message) {
    message_ = message;
    // A notification is told when it shows: hidden and shown again, each
    // message is told, also the same one twice.
    hide();
    // The name is the message, so its change is told while the widget is hidden, before show()
    // makes the notification appear.
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    show();
    lower();
    emit said(message);
}

// The label is read anew at each change of the field, so it must live as long as the field. A
// change of the label alone shows only after the field's next change. An empty field is described
// by the label without a trailing space.
void DescribeByLabel(QLineEdit *field, const QLabel *label) {
    const auto describe = [field, label] {
        const QString text = field->text();
        field->setAccessibleDescription(text.isEmpty() ? label->text()
                                                       : label->text() + u' ' + text);
    };
    QObject::connect(field, &QLineEdit::textChanged, field, describe);
    describe();
}

SpokenTabs::SpokenTabs(QTabBar *bar) : QObject(bar), bar_(bar) {
    bar_->installEventFilter(this);
}

bool SpokenTabs::eventFilter(QObject *watched, QEvent *event) {
    // Qt tells the bar's focus after its focus event: the tab follows that.
    if (watched == bar_ && event->type() == QEvent::FocusIn) {
        // A zero timer fires once control is back in the event loop, after the present focus event
        // is done. With this object as context, the call is dropped if the object is gone by then.
        QTimer::singleShot(0, this, [this] { TellCurrent(); });
    }
    return QObject::eventFilter(watched, event);
}

void SpokenTabs::TellCurrent() {
    // Checked again because the focus may have moved on before the timer fired; an empty bar has
    // index -1.
    if (!bar_->hasFocus() || bar_->currentIndex() < 0) return;
    QAccessibleEvent focus(bar_, QAccessible::Focus);
    // The tab index can serve as child number because TabsOnly lists the tabs alone, in the bar's
    // order.
    focus.setChild(bar_->currentIndex());
    QAccessible::updateAccessibility(&focus);
}

namespace {

// Marks the window as used by keyboard, as Qt does at the first Tab, each
// time it is shown or activated.
class FocusShown : public QObject {
  public:
    explicit FocusShown(QWidget *window) : QObject(window), window_(window) {
        window_->setAttribute(Qt::WA_KeyboardFocusChange);
        window_->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window_ &&
            (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)) {
            window_->setAttribute(Qt::WA_KeyboardFocusChange);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget *window_;
};

}  // namespace

void ShowFocusFromTheStart(QWidget *window) {
    // The window is the parent and deletes the object, so no pointer is kept.
    new FocusShown(window);
}

// Scale, palette and font are read once, at the call; later changes are not followed, and a second
// call would append the rule again.
void KeepFramesWhole(const std::vector<QWidget *> &fields) {
    for (QWidget *field : fields) {
        const double scale = field->devicePixelRatioF();
        // The tolerance absorbs rounding in the scale: 2.0 is skipped, while 1.25 and 1.5 lie 0.25
        // and 0.5 from a whole number and get the border.
        if (std::abs(scale - std::round(scale)) < 0.01) continue;
        // The frame in the outline colour of the window's style, drawn as a
        // border, which covers whole pixels at any scale. The rule names the
        // font too: without it the entries would fall back to the
        // application's font.
        const QColor outline = field->palette().color(QPalette::Window).darker(140);
        const QFont font = field->font();
        // A font sized in points reports a pixel size of -1, so the unit follows whichever size
        // was set.
        const QString size = font.pixelSize() > 0 ? QStringLiteral("%1px").arg(font.pixelSize())
                                                  : QStringLiteral("%1pt").arg(font.pointSizeF());
        // Appended to the field's own style sheet, because setStyleSheet replaces the old text and
        // would lose its rules.
        field->setStyleSheet(
            field->styleSheet() +
            QStringLiteral(" %1 { border: 1px solid %2; padding: 1px; font: %3 \"%4\"; }")
                .arg(QLatin1String(field->metaObject()->className()), outline.name(), size,
                     font.family()));
    }
}

}  // namespace qor
