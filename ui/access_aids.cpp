#include "ui/access_aids.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QWidget>
#include <cmath>

namespace qor {

OptionGroupTabStop::OptionGroupTabStop(std::vector<QAbstractButton *> options, QObject *parent)
    : QObject(parent), options_(std::move(options)) {
    for (QAbstractButton *option : options_) {
        connect(option, &QAbstractButton::toggled, this, [this] { Apply(); });
        option->installEventFilter(this);
    }
    Apply();
}

bool OptionGroupTabStop::eventFilter(QObject *watched, QEvent *event) {
    // Qt makes a focused option the group's tab stop; once the focus has
    // left the group, the stop goes back to the checked (or first) option.
    if (event->type() == QEvent::FocusOut) Apply();
    return QObject::eventFilter(watched, event);
}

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

class NamedChooser : public QAccessibleWidget {
  public:
    explicit NamedChooser(QComboBox *chooser) : QAccessibleWidget(chooser, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return widget()->accessibleName();
        if (kind == QAccessible::Value) return Chooser()->currentText();
        return QAccessibleWidget::text(kind);
    }
    // The drop-down list, as Qt's own chooser shows it.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Chooser()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child != nullptr && child->object() == Chooser()->view() ? 0 : -1;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
        } else if (Chooser()->view()->isVisible()) {
            Chooser()->hidePopup();
        } else {
            Chooser()->showPopup();
        }
    }

  private:
    QComboBox *Chooser() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *NamedChooserFactory(const QString &className, QObject *object) {
    if (className != QLatin1String("QComboBox")) return nullptr;
    auto *chooser = qobject_cast<QComboBox *>(object);
    if (chooser == nullptr || chooser->isEditable() || chooser->accessibleName().isEmpty()) {
        return nullptr;
    }
    return new NamedChooser(chooser);
}

double Luminance(const QColor &colour) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) +
           0.0722 * channel(rgb.blue());
}

QColor Mix(const QColor &from, const QColor &to, double share) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto blend = [share](int x, int y) {
        return static_cast<int>(std::lround(x + (y - x) * share));
    };
    return QColor(blend(a.red(), b.red()), blend(a.green(), b.green()), blend(a.blue(), b.blue()));
}

// The guidelines ask for 4.5:1. The small window font is drawn softened, so
// that only few pixels of a stroke reach the full colour; at 7:1 the bulk of
// each stroke stays above 4.5:1.
constexpr double kDisabledTextContrast = 7.0;

}  // namespace

void NameChoosersByAccessibleName() {
    static bool installed = false;
    if (!installed) QAccessible::installFactory(NamedChooserFactory);
    installed = true;
}

void KeepFramesWhole(const std::vector<QWidget *> &fields) {
    for (QWidget *field : fields) {
        const double scale = field->devicePixelRatioF();
        if (std::abs(scale - std::round(scale)) < 0.01) continue;
        // The frame in the outline colour of the window's style, drawn as a
        // border, which covers whole pixels at any scale. The rule names the
        // font too: without it the entries would fall back to the
        // application's font.
        const QColor outline = field->palette().color(QPalette::Window).darker(140);
        const QFont font = field->font();
        const QString size = font.pixelSize() > 0 ? QStringLiteral("%1px").arg(font.pixelSize())
                                                  : QStringLiteral("%1pt").arg(font.pointSizeF());
        field->setStyleSheet(
            field->styleSheet() +
            QStringLiteral(" %1 { border: 1px solid %2; padding: 1px; font: %3 \"%4\"; }")
                .arg(QLatin1String(field->metaObject()->className()), outline.name(), size,
                     font.family()));
    }
}

double ContrastRatio(const QColor &a, const QColor &b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void KeepDisabledTextLegible(QWidget *field) {
    QPalette palette = field->palette();
    const QColor background = palette.color(QPalette::Disabled, QPalette::Base);
    const QColor greyed = palette.color(QPalette::Disabled, QPalette::Text);
    if (ContrastRatio(greyed, background) >= kDisabledTextContrast) return;
    // In steps from the greyed colour towards black (white on a dark background).
    const QColor extreme = Luminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    QColor text = greyed;
    for (int step = 1; step <= 20 && ContrastRatio(text, background) < kDisabledTextContrast;
         ++step) {
        text = Mix(greyed, extreme, step / 20.0);
    }
    palette.setColor(QPalette::Disabled, QPalette::Text, text);
    field->setPalette(palette);
}

}  // namespace qor
