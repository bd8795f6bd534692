// Every text the window shows, its group frames, the borders of its controls
// and its keyboard focus ring, measured on the drawn window in the default
// palette and in two dark ones, or (QOR_LEGIBILITY_PLATFORM=windows) on
// Windows' own platform in its style and palette: texts at least 4.5:1
// against their background, frames, borders and the ring at least 3:1.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "ui/legible_look.h"
#include "ui/tests/window_test.h"

namespace {

// A dark palette as desktops give it to Fusion: light text on dark grey, a
// blue selection, grey disabled text.
QPalette DarkFusion() {
    QPalette p;
    const QColor window(53, 53, 53);
    const QColor greyed(127, 127, 127);
    for (const auto &[role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
             {QPalette::Window, window},
             {QPalette::WindowText, Qt::white},
             {QPalette::Base, QColor(42, 42, 42)},
             {QPalette::AlternateBase, QColor(66, 66, 66)},
             {QPalette::ToolTipBase, Qt::white},
             {QPalette::ToolTipText, window},
             {QPalette::Text, Qt::white},
             {QPalette::Button, window},
             {QPalette::ButtonText, Qt::white},
             {QPalette::BrightText, Qt::red},
             {QPalette::Link, QColor(42, 130, 218)},
             {QPalette::Highlight, QColor(42, 130, 218)},
             {QPalette::HighlightedText, Qt::white},
             {QPalette::Light, QColor(80, 80, 80)},
             {QPalette::Midlight, QColor(70, 70, 70)},
             {QPalette::Mid, QColor(45, 45, 45)},
             {QPalette::Dark, QColor(35, 35, 35)},
             {QPalette::Shadow, QColor(20, 20, 20)},
         }) {
        p.setColor(role, colour);
    }
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, greyed);
    }
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    return p;
}

// A palette as a desktop's colour scheme file gives it: the colours of each
// group in the order of QPalette's roles.
QPalette FromScheme(const char *active, const char *disabled) {
    QPalette p;
    const auto fill = [&p](QPalette::ColorGroup group, const char *colours) {
        const QStringList names = QString::fromLatin1(colours).split(", ");
        for (int role = 0; role < names.size() && role < QPalette::NColorRoles; ++role) {
            if (role == QPalette::NoRole) continue;
            p.setColor(group, QPalette::ColorRole(role), QColor::fromString(names[role]));
        }
    };
    fill(QPalette::Active, active);
    fill(QPalette::Inactive, active);
    fill(QPalette::Disabled, disabled);
    return p;
}

// qt6ct's "darker" colour scheme: white text on near-black, grey fields.
QPalette Darker() {
    return FromScheme(
        "#ffffffff, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ffffffff, #ffffffff, "
        "#ffffffff, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #fff9f9f9, #ff0986d3, #ffa70b06, "
        "#ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff",
        "#ff808080, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ff808080, #ffffffff, "
        "#ff808080, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #ff808080, #ff0986d3, #ffa70b06, "
        "#ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff");
}

// The palettes tried: the default (light) one and two dark ones as Linux
// desktops give them; on Windows' own platform the window has Windows'
// palette, the default one.
QList<const char *> Palettes() {
    if (qEnvironmentVariableIsSet("QOR_LEGIBILITY_PLATFORM")) return {"default"};
    return {"default", "dark", "darker"};
}

// The colour most pixels of the image have.
QRgb Ground(const QImage &image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    }
    QRgb ground = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(ground)) ground = it.key();
    }
    return ground;
}

// The contrast of a text drawn on its ground: that of its fifth strongest
// pixel, or for a text of few pixels (a single digit) of the strongest fifth
// of them (the edges of the strokes are drawn softened; a few stray pixels
// are left out). 0 without a text.
double TextContrast(const QImage &image) {
    const QRgb ground = Ground(image);
    QList<double> ratios;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double ratio = qor::ContrastRatio(QColor(image.pixel(x, y)), QColor(ground));
            if (ratio > 1.5) ratios << ratio;  // the text's pixels
        }
    }
    if (ratios.size() < 3) return 0;
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    return ratios[std::min<qsizetype>(4, ratios.size() / 5)];
}

// Two castles, two targets.
const QByteArray kIni =
    "[Burgen]\r\n01=10:10:Heimat:2:1:0\r\n02=20:20:Nord:0:0:0\r\n\r\n"
    "[Recent]\r\n01=512:390\r\n02=13:14\r\n";

}  // namespace

class TestLegibility : public qor::test::WindowTest {
    Q_OBJECT

  private:
    QPalette original_;

    // Each test sets its palette before it opens the window.
    void UsePalette(const QString &name) {
        QApplication::setPalette(name == "dark"     ? DarkFusion()
                                 : name == "darker" ? Darker()
                                                    : original_);
    }

    // The window with a result, a selected castle and texts in every field.
    void StartFilled() {
        Start(kIni);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        W<QCheckBox>("CheckBox1")->setChecked(true);
        W<QRadioButton>("RadioButton1")->setChecked(true);
        W<QLineEdit>("Edit6")->setText("15.12.2021 10:00:00");
        W<QPushButton>("Button2")->click();
        W<QLineEdit>("Edit10")->setText("15.12.2021 10:45:00");
        QListView *castles = W<QListView>("ListBox1");
        castles->selectionModel()->select(castles->model()->index(0, 0),
                                          QItemSelectionModel::ClearAndSelect);
        W<QListView>("ListBox2")->setCurrentIndex(W<QListView>("ListBox2")->model()->index(1, 0));
    }

    // Each place that shows a text, named for the report, with the part of the
    // widget that holds only that text and its ground.
    struct Place {
        QString name;
        QWidget *widget;
        QRect rect;
    };
    QList<Place> TextPlaces(QWidget *page) {
        QList<Place> places;
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            if (!widget->isVisible()) continue;
            const QString name = widget->objectName();
            const QRect all = widget->rect();
            if (qobject_cast<QLabel *>(widget) != nullptr) {
                places << Place{name, widget, all};
            } else if (qobject_cast<QCheckBox *>(widget) != nullptr ||
                       qobject_cast<QRadioButton *>(widget) != nullptr) {
                const int indicator = widget->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                                      widget->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
                places << Place{name, widget, all.adjusted(indicator, 0, 0, 0)};
            } else if (qobject_cast<QPushButton *>(widget) != nullptr) {
                places << Place{name, widget, all.adjusted(4, 4, -4, -4)};
            } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
                places << Place{name, widget,
                                QRect(8, 0, box->width() - 16, box->fontMetrics().height())};
            } else if (qobject_cast<QLineEdit *>(widget) != nullptr ||
                       qobject_cast<QPlainTextEdit *>(widget) != nullptr) {
                places << Place{name, widget, all.adjusted(3, 3, -3, -3)};
            } else if (auto *chooser = qobject_cast<QComboBox *>(widget)) {
                QStyleOptionComboBox option;
                option.initFrom(chooser);
                option.rect = chooser->rect();
                places << Place{
                    name, widget,
                    chooser->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, chooser)};
            } else if (auto *list = qobject_cast<QListView *>(widget)) {
                if (list->parentWidget() != nullptr && list->window() != form_.get()) continue;
                for (int row = 0; row < list->model()->rowCount(); ++row) {
                    const QRect rect = list->visualRect(list->model()->index(row, 0));
                    places << Place{name + QStringLiteral(" row %1").arg(row), list->viewport(),
                                    rect.adjusted(0, 0, -1, 0)};
                }
            }
        }
        return places;
    }

    QWidget *Page(int index) { return W<QTabWidget>("PageControl1")->widget(index); }
    void ShowPageNumber(int index) {
        W<QTabWidget>("PageControl1")->setCurrentIndex(index);
        QApplication::processEvents();
    }

  private slots:
    void initTestCase() {
        original_ = QApplication::palette();
        const auto *proxy = qobject_cast<const QProxyStyle *>(QApplication::style());
        qInfo("style: %s",
              qPrintable((proxy != nullptr ? proxy->baseStyle() : QApplication::style())->name()));
    }

    void texts_data() {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<int>("page");
        for (const char *palette : Palettes()) {
            QTest::addRow("%s, calculation", palette) << palette << 0;
            QTest::addRow("%s, castles", palette) << palette << 1;
        }
    }
    void texts() {
        QFETCH(QString, palette);
        QFETCH(int, page);
        UsePalette(palette);
        StartFilled();
        ShowPageNumber(page);
        // QOR_SCREENSHOTS=folder: the window as measured, one picture for each row.
        if (const QString folder = qEnvironmentVariable("QOR_SCREENSHOTS"); !folder.isEmpty()) {
            form_->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, palette).arg(page));
        }
        QList<Place> places = TextPlaces(Page(page));
        auto *tabs = W<QTabWidget>("PageControl1")->findChild<QTabBar *>();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            places << Place{QStringLiteral("tab %1").arg(tab), tabs,
                            tabs->tabRect(tab).adjusted(4, 3, -4, -3)};
        }
        QVERIFY(places.size() > (page == 0 ? 40 : 20));
        QStringList faint;
        for (const Place &place : places) {
            if (place.widget->parentWidget() == nullptr) continue;
            const QImage image = place.widget->grab(place.rect).toImage();
            const double contrast = TextContrast(image);
            if (contrast < 4.5)
                faint << QStringLiteral("%1 %2").arg(place.name).arg(contrast, 0, 'f', 2);
        }
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(", ")));
    }

    // The left and right edges of each group frame, in the drawn window: the
    // frame line against the pixel just outside it (the page) and the pixel
    // just inside it (the group's own panel), the weaker of the two, on every
    // row of the middle third.
    void groupFrames_data() {
        QTest::addColumn<QString>("palette");
        for (const char *palette : Palettes()) QTest::newRow(palette) << palette;
    }
    void groupFrames() {
        QFETCH(QString, palette);
        UsePalette(palette);
        StartFilled();
        const auto ratio = [](const QImage &image, int x, int y, int outward) {
            const QColor line(image.pixel(x, y));
            return std::min(qor::ContrastRatio(line, QColor(image.pixel(x + outward, y))),
                            qor::ContrastRatio(line, QColor(image.pixel(x - outward, y))));
        };
        QStringList faint;
        int measured = 0;
        for (int page : {0, 1}) {
            ShowPageNumber(page);
            const QImage window = form_->grab().toImage();
            for (QGroupBox *box : Page(page)->findChildren<QGroupBox *>()) {
                const QRect rect(box->mapTo(form_.get(), QPoint(0, 0)), box->size());
                QVERIFY(QRect(QPoint(1, 1), window.size() - QSize(2, 2)).contains(rect));
                // The frame line lies among the outermost columns of the box.
                const struct {
                    const char *name;
                    int outermost;
                    int outward;
                } edges[] = {{"left", rect.left(), -1}, {"right", rect.right(), +1}};
                for (const auto &edge : edges) {
                    double weakest = 21;
                    for (int y = rect.top() + rect.height() / 3;
                         y < rect.top() + 2 * rect.height() / 3; ++y) {
                        double best = 0;
                        for (int step = 0; step < 4; ++step) {
                            best =
                                std::max(best, ratio(window, edge.outermost - step * edge.outward,
                                                     y, edge.outward));
                        }
                        weakest = std::min(weakest, best);
                    }
                    ++measured;
                    if (weakest < 3.0) {
                        faint << QStringLiteral("%1 %2 %3")
                                     .arg(box->objectName(), edge.name)
                                     .arg(weakest, 0, 'f', 2);
                    }
                }
            }
        }
        QCOMPARE(measured, 2 * form_->findChildren<QGroupBox *>().size());
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(", ")));
    }

    // Each control that takes the focus, once without and once with the
    // keyboard's focus: the pixels that change, measured between the two.
    void focusRing_data() { groupFrames_data(); }
    void focusRing() {
        QFETCH(QString, palette);
        UsePalette(palette);
        StartFilled();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QStringList faint;
        for (int page : {0, 1}) {
            ShowPageNumber(page);
            QWidget *tabs = W<QTabWidget>("PageControl1")->findChild<QTabBar *>();
            for (QWidget *widget : Page(page)->findChildren<QWidget *>()) {
                if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus)) continue;
                if (widget->parentWidget() == nullptr || widget->window() != form_.get()) continue;
                if (qobject_cast<QAbstractButton *>(widget) == nullptr &&
                    qobject_cast<QLineEdit *>(widget) == nullptr &&
                    qobject_cast<QPlainTextEdit *>(widget) == nullptr &&
                    qobject_cast<QComboBox *>(widget) == nullptr &&
                    qobject_cast<QListView *>(widget) == nullptr) {
                    continue;
                }
                form_->setAttribute(Qt::WA_KeyboardFocusChange);
                tabs->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                const QRect around = widget->rect();
                const QImage before = widget->grab(around).toImage();
                widget->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                QVERIFY(widget->hasFocus());
                const QImage after = widget->grab(around).toImage();
                // A field selects its text as it takes the focus: its ring is
                // looked for along its border, within three pixels of its edges.
                const QRect inside = qobject_cast<QLineEdit *>(widget) != nullptr
                                         ? around.adjusted(3, 3, -3, -3)
                                         : QRect();
                int strong = 0;
                for (int y = 0; y < after.height(); ++y) {
                    for (int x = 0; x < after.width(); ++x) {
                        if (inside.contains(x, y)) continue;
                        if (qor::ContrastRatio(QColor(before.pixel(x, y)),
                                               QColor(after.pixel(x, y))) >= 3.0)
                            ++strong;
                    }
                }
                // A ring around the control or its text: at least twice its height.
                if (strong < 2 * std::min(around.height(), 20)) {
                    faint << QStringLiteral("%1 (%2 px)").arg(widget->objectName()).arg(strong);
                }
            }
            // The tab bar: its current tab.
            auto *bar = static_cast<QTabBar *>(tabs);
            Page(page)->findChild<QLineEdit *>()->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            const QRect tab = bar->tabRect(bar->currentIndex());
            const QImage before = bar->grab(tab).toImage();
            bar->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            const QImage after = bar->grab(tab).toImage();
            int strong = 0;
            for (int y = 0; y < after.height(); ++y) {
                for (int x = 0; x < after.width(); ++x) {
                    if (qor::ContrastRatio(QColor(before.pixel(x, y)), QColor(after.pixel(x, y))) >=
                        3.0)
                        ++strong;
                }
            }
            if (strong < 2 * tab.height())
                faint << QStringLiteral("tab %1 (%2 px)").arg(page).arg(strong);
        }
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(", ")));
    }

    // The border of each check box, option button, field, chooser, button and
    // list, in the drawn window: at the middle of its left and right edges,
    // the border line against the pixel just outside it and the pixel just
    // inside it, the weaker of the two.
    void controlBorders_data() { groupFrames_data(); }
    void controlBorders() {
        QFETCH(QString, palette);
        UsePalette(palette);
        StartFilled();
        W<QTabWidget>("PageControl1")->tabBar()->setFocus();  // no control shows its focus
        QStringList faint;
        int measured = 0;
        for (int page : {0, 1}) {
            ShowPageNumber(page);
            const QImage window = form_->grab().toImage();
            for (QWidget *widget : Page(page)->findChildren<QWidget *>()) {
                if (!widget->isVisible() || widget->window() != form_.get()) continue;
                if (widget->parentWidget() != nullptr &&
                    qobject_cast<QComboBox *>(widget->parentWidget()) != nullptr)
                    continue;
                QRect border;
                if (qobject_cast<QCheckBox *>(widget) != nullptr ||
                    qobject_cast<QRadioButton *>(widget) != nullptr) {
                    QStyleOptionButton option;
                    option.initFrom(widget);
                    border =
                        widget->style()->subElementRect(qobject_cast<QCheckBox *>(widget) != nullptr
                                                            ? QStyle::SE_CheckBoxIndicator
                                                            : QStyle::SE_RadioButtonIndicator,
                                                        &option, widget);
                } else if (qobject_cast<QLineEdit *>(widget) != nullptr ||
                           qobject_cast<QComboBox *>(widget) != nullptr ||
                           qobject_cast<QPushButton *>(widget) != nullptr ||
                           qobject_cast<QListView *>(widget) != nullptr ||
                           qobject_cast<QPlainTextEdit *>(widget) != nullptr) {
                    border = widget->rect();
                } else {
                    continue;
                }
                border.translate(widget->mapTo(form_.get(), QPoint(0, 0)));
                // Rows about the middle: a broken border has a dash among them.
                const int middle = border.center().y();
                const struct {
                    const char *name;
                    int outermost;
                    int outward;
                } edges[] = {{"left", border.left(), -1}, {"right", border.right(), +1}};
                for (const auto &edge : edges) {
                    double best = 0;
                    for (int y = middle - 2; y <= middle + 1; ++y)
                        for (int step = 0; step < 3; ++step) {
                            const int x = edge.outermost - step * edge.outward;
                            const QColor line(window.pixel(x, y));
                            best = std::max(
                                best,
                                std::min(qor::ContrastRatio(
                                             line, QColor(window.pixel(x + edge.outward, y))),
                                         qor::ContrastRatio(
                                             line, QColor(window.pixel(x - edge.outward, y)))));
                        }
                    ++measured;
                    if (best < 3.0) {
                        faint << QStringLiteral("%1 %2 %3")
                                     .arg(widget->objectName(), edge.name)
                                     .arg(best, 0, 'f', 2);
                    }
                }
            }
        }
        QVERIFY(measured > 2 * 50);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(", ")));
    }

    // A disabled button and a field that only shows a text differ from an
    // enabled button and an editable field by more than colour: their border
    // is broken. Measured on the top edge: the share of its pixels that stand
    // 3:1 against the pixel above.
    void disabledAndShownOnlyDifferByMoreThanColour_data() {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("usual");
        QTest::addColumn<QString>("other");
        for (const char *palette : Palettes()) {
            QTest::addRow("%s, disabled button", palette) << palette << "Button1"
                                                          << "Button5";
            for (const char *field : {"Edit8", "Edit10", "Edit5"}) {
                QTest::addRow("%s, %s", palette, field) << palette << "Edit6" << field;
            }
        }
    }
    void disabledAndShownOnlyDifferByMoreThanColour() {
        QFETCH(QString, palette);
        QFETCH(QString, usual);
        QFETCH(QString, other);
        UsePalette(palette);
        Start(kIni);  // "ändern" disabled, as at the start
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        W<QTabWidget>("PageControl1")->tabBar()->setFocus();
        QVERIFY(W<QWidget>(usual)->isEnabled());
        if (other == "Button5") QVERIFY(!W<QWidget>(other)->isEnabled());
        const auto solidShare = [this](QWidget *widget) {
            ShowPage(widget);
            const QImage window = form_->grab().toImage();
            const QRect rect(widget->mapTo(form_.get(), QPoint(0, 0)), widget->size());
            double share = 0;
            for (int row = rect.top(); row < rect.top() + 3; ++row) {
                int strong = 0;
                int all = 0;
                for (int x = rect.left() + rect.width() / 10; x < rect.right() - rect.width() / 10;
                     ++x, ++all) {
                    if (qor::ContrastRatio(QColor(window.pixel(x, row)),
                                           QColor(window.pixel(x, rect.top() - 1))) >= 3.0)
                        ++strong;
                }
                share = std::max(share, double(strong) / all);
            }
            return share;
        };
        const double usualShare = solidShare(W<QWidget>(usual));
        const double otherShare = solidShare(W<QWidget>(other));
        QVERIFY2(usualShare >= 0.9, qPrintable(QString::number(usualShare)));
        QVERIFY2(otherShare <= 0.7, qPrintable(QString::number(otherShare)));
    }

    // The fields that only show a text look as a disabled field does.
    void shownOnlyFieldsLookDisabled_data() {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("field");
        for (const char *palette : Palettes()) {
            for (const char *field : {"Edit8", "Edit10", "Edit5", "Edit12", "Edit13"}) {
                QTest::addRow("%s, %s", palette, field) << palette << field;
            }
        }
    }
    void shownOnlyFieldsLookDisabled() {
        QFETCH(QString, palette);
        QFETCH(QString, field);
        UsePalette(palette);
        StartFilled();
        auto *shown = W<QLineEdit>(field);
        QVERIFY(shown->isReadOnly());
        QVERIFY(shown->isEnabled());
        QLineEdit disabled(shown->text(), shown->parentWidget());
        disabled.setGeometry(shown->geometry());
        disabled.setFont(shown->font());
        disabled.setEnabled(false);
        disabled.show();
        W<QLineEdit>("Edit1")->setFocus();  // the calculation gave the result the focus
        QApplication::processEvents();
        QCOMPARE(shown->grab().toImage(), disabled.grab().toImage());
    }
};

// QOR_LEGIBILITY_PLATFORM=windows measures on Windows' own platform, in the
// style and palette it gives the window, as qor.exe shows it on Windows.
int main(int argc, char *argv[]) {
    qor::test::UseFixedPlatformAndLocale();
    if (const QByteArray platform = qgetenv("QOR_LEGIBILITY_PLATFORM"); !platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
    QApplication application(argc, argv);
    PrepareApplication();
    TestLegibility test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_legibility.moc"
