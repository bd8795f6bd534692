#include "ui/legible_look.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace qor {

namespace {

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

bool IsDark(const QColor &background) {
    return Luminance(background) <= 0.18;
}

// A colour against several backgrounds, each with its ratio: moved away from
// them (all light or all dark) until it stands apart from each.
QColor AwayFromAll(const std::vector<std::pair<QColor, double>> &backgrounds,
                   const QColor &colour) {
    QColor result = colour;
    for (int round = 0; round < 4; ++round) {
        for (const auto &[background, ratio] : backgrounds) {
            result = AwayFrom(background, result, ratio);
        }
    }
    return result;
}

// A colour moved from colour towards white (on a dark window) or black
// until it stands apart from each background, by its ratio; also from
// backgrounds that lie further that way than the window.
QColor AwayFromWindow(const QColor &window,
                      const std::vector<std::pair<QColor, double>> &backgrounds,
                      const QColor &colour) {
    const QColor extreme = IsDark(window) ? QColor(Qt::white) : QColor(Qt::black);
    const auto apart = [&backgrounds](const QColor &candidate) {
        return std::all_of(backgrounds.begin(), backgrounds.end(), [&candidate](const auto &b) {
            return ContrastRatio(candidate, b.first) >= b.second;
        });
    };
    QColor moved = colour;
    for (int step = 1; step <= 40 && !apart(moved); ++step) {
        moved = Mix(colour, extreme, step / 40.0);
    }
    return moved;
}

// Fusion's outline of fields and buttons.
QColor FusionOutline(const QPalette &palette) {
    return palette.color(QPalette::Window).darker(140);
}

// Fusion, the style the window is laid out for, and Windows' own style, with
// frames, borders and focus rings that stand out in any palette. Windows' own
// style keeps its look: only what it leaves faint or out is drawn over it (its
// frames and borders, and the ring of fields and lists, which it shows by
// colour alone or not at all); its buttons, check boxes, options, choosers
// and tabs show the focus with its own dotted or blue mark.
class LegibleStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override {
        const Look look = LookOf();
        if (look == Look::kOther) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const bool fusion = look == Look::kFusion;
        // Fusion's corners are rounded, Windows' are square.
        const double radius = fusion ? 2 : 0;
        const bool keyboardFocus = option->state.testFlag(State_HasFocus) &&
                                   option->state.testFlag(State_KeyboardFocusChange);
        // Where each style draws a field's border: Windows' own style in its panel.
        const PrimitiveElement fieldBorder = fusion ? PE_FrameLineEdit : PE_PanelLineEdit;
        if (element == fieldBorder) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            // A field that cannot be edited has a broken border.
            Outline(painter, option->rect, Colours(option->palette).border, radius,
                    !Editable(option, widget));
            if (option->state.testFlag(State_HasFocus)) {
                Ring(painter, option->rect, Colours(option->palette).focusRing, radius);
            }
            return;
        }
        switch (element) {
            case PE_FrameGroupBox:
                QProxyStyle::drawPrimitive(element, option, painter, widget);
                {
                    // An etched frame (Windows' classic look) is a dark line with
                    // a light one beside it: the dark one is drawn over (Fusion's
                    // frame whole).
                    const auto [frame, etched] = GroupFrame(option);
                    Outline(painter, etched && !fusion ? frame.adjusted(0, 0, -1, -1) : frame,
                            Colours(option->palette).frame, radius);
                }
                return;
            case PE_FrameFocusRect:
                // Fusion draws a pale tint; a keyboard user needs a ring.
                if (!fusion) {
                    QProxyStyle::drawPrimitive(element, option, painter, widget);
                } else if (option->state.testFlag(State_KeyboardFocusChange)) {
                    Outline(painter, option->rect, Colours(option->palette).focusRing);
                }
                return;
            case PE_PanelButtonCommand:
                QProxyStyle::drawPrimitive(element, option, painter, widget);
                // A disabled button's border is broken, not only paler.
                Outline(painter, option->rect, Colours(option->palette).buttonBorder, radius,
                        !option->state.testFlag(State_Enabled));
                if (keyboardFocus && fusion) {
                    Ring(painter, option->rect, Colours(option->palette).focusRing);
                }
                return;
            case PE_Frame:
                QProxyStyle::drawPrimitive(element, option, painter, widget);
                if (qobject_cast<const QAbstractScrollArea *>(widget) != nullptr) {
                    Outline(painter, option->rect, Colours(option->palette).border, 0,
                            !Editable(option, widget));
                    // Multi-line fields show no focus of their own.
                    if (keyboardFocus)
                        Ring(painter, option->rect, Colours(option->palette).focusRing, 0);
                }
                return;
            case PE_IndicatorCheckBox:
                QProxyStyle::drawPrimitive(element, option, painter, widget);
                Outline(painter, option->rect, Colours(option->palette).border, 0);
                if (keyboardFocus && fusion)
                    Ring(painter, option->rect, Colours(option->palette).focusRing, 0);
                return;
            case PE_IndicatorRadioButton: {
                QProxyStyle::drawPrimitive(element, option, painter, widget);
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing, true);
                painter->setBrush(Qt::NoBrush);
                // Twice: the antialiased circle would come out paler than its colour.
                const QRectF circle = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
                painter->setPen(QPen(Colours(option->palette).circle, 1));
                painter->drawEllipse(circle);
                painter->drawEllipse(circle);
                if (keyboardFocus && fusion) {
                    painter->setPen(QPen(Colours(option->palette).focusRing, 1));
                    painter->drawEllipse(circle.adjusted(1, 1, -1, -1));
                    painter->drawEllipse(circle.adjusted(1, 1, -1, -1));
                }
                painter->restore();
                return;
            }
            default:
                QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (LookOf() == Look::kWindows) {
            // Windows' own style draws buttons and the frames of lists and
            // multi-line fields whole, past the primitives above.
            if (element == CE_PushButtonBevel) {
                Outline(painter, option->rect, Colours(option->palette).buttonBorder, 0,
                        !option->state.testFlag(State_Enabled));
            } else if (element == CE_ShapedFrame &&
                       qobject_cast<const QAbstractScrollArea *>(widget) != nullptr) {
                Outline(painter, option->rect, Colours(option->palette).border, 0,
                        !Editable(option, widget));
                if (option->state.testFlag(State_HasFocus) &&
                    option->state.testFlag(State_KeyboardFocusChange)) {
                    Ring(painter, option->rect, Colours(option->palette).focusRing, 0);
                }
            }
        }
        // The tab's focus is drawn by Fusion itself, as a pale tint.
        if (element == CE_TabBarTabLabel && LookOf() == Look::kFusion &&
            option->state.testFlag(State_HasFocus) &&
            option->state.testFlag(State_KeyboardFocusChange)) {
            Outline(painter, option->rect.adjusted(3, 2, -3, -2),
                    Colours(option->palette).focusRing);
        }
    }

    // Lists and multi-line fields keep a pixel between their border and
    // their content, where the focus ring goes.
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric == PM_DefaultFrameWidth && LookOf() != Look::kOther &&
            qobject_cast<const QAbstractScrollArea *>(widget) != nullptr) {
            return std::max(value, 2);
        }
        return value;
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        const Look look = LookOf();
        if (control == CC_ComboBox && look != Look::kOther) {
            Outline(painter, option->rect, Colours(option->palette).buttonBorder,
                    look == Look::kFusion ? 2 : 0);
        }
        // Fusion marks a focused chooser too faintly.
        if (control == CC_ComboBox && look == Look::kFusion &&
            option->state.testFlag(State_HasFocus) &&
            option->state.testFlag(State_KeyboardFocusChange)) {
            Ring(painter, option->rect, Colours(option->palette).focusRing);
        }
    }

  private:
    struct FrameAndRing {
        QColor frame;
        QColor focusRing;
        QColor border;        // of fields, lists and check boxes
        QColor buttonBorder;  // of buttons and choosers
        QColor circle;        // of options, which are drawn softened
    };

    // A field that can be edited: enabled and not read-only.
    static bool Editable(const QStyleOption *option, const QWidget *widget) {
        if (!option->state.testFlag(State_Enabled)) return false;
        if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) return !edit->isReadOnly();
        if (const auto *memo = qobject_cast<const QPlainTextEdit *>(widget)) {
            return !memo->isReadOnly();
        }
        return true;
    }

    // The colours of group frames and of the focus ring in a palette, measured
    // against what Fusion really paints beside them: the tab page and a
    // group's own panel, both a shade apart from the window. Those two are
    // drawn once for each window and button colour, the colours Fusion
    // derives them from.
    const FrameAndRing &Colours(const QPalette &palette) const {
        const std::pair<QRgb, QRgb> key(palette.color(QPalette::Window).rgba(),
                                        palette.color(QPalette::Button).rgba());
        auto found = colours_.find(key);
        if (found == colours_.end()) {
            const auto [page, panel] = Grounds(palette);
            found = colours_
                        .emplace(key, FrameAndRing{FrameColour(palette, {page, panel}),
                                                   FocusRingColour(palette, {page, panel}),
                                                   BorderColour(palette, {page, panel}),
                                                   BorderColour(palette, {page, panel}, true),
                                                   BorderColour(palette, {page, panel}, false,
                                                                kFocusRingContrast)})
                        .first;
        }
        return found->second;
    }

    // The tab page and, drawn on it, a group's panel, each as the middle
    // pixel of a small drawing.
    std::pair<QColor, QColor> Grounds(const QPalette &palette) const {
        QImage probe(kProbeWidth, 2 * kProbeHeight, QImage::Format_RGB32);
        probe.fill(palette.color(QPalette::Window));
        const QPoint middle = probe.rect().center();
        QPainter painter(&probe);
        QStyleOptionTabWidgetFrame page;
        page.palette = palette;
        page.rect = probe.rect();
        baseStyle()->drawPrimitive(PE_FrameTabWidget, &page, &painter, nullptr);
        const QColor pageColour = probe.pixelColor(middle);
        QStyleOption group;
        group.palette = palette;
        group.rect = probe.rect();
        baseStyle()->drawPrimitive(PE_FrameGroupBox, &group, &painter, nullptr);
        painter.end();
        return {pageColour, probe.pixelColor(middle)};
    }

    // The styles drawn over: Fusion, and Windows' own (classic or themed).
    enum class Look { kFusion, kWindows, kOther };
    Look LookOf() const {
        const QString name = baseStyle()->name();
        if (name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) return Look::kFusion;
        if (name.compare(QLatin1String("windowsvista"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0) {
            return Look::kWindows;
        }
        return Look::kOther;
    }

    // A 1-px line along the inside of rect, with Fusion's rounded corners.
    // The focus ring: just inside a control's border, over what the
    // control is filled with, so that it changes the look of every pixel it
    // covers.
    static void Ring(QPainter *painter, const QRect &rect, const QColor &colour,
                     double radius = 2) {
        Outline(painter, rect.adjusted(1, 1, -1, -1), colour, radius);
    }

    // Broken: in dashes of two pixels.
    static void Outline(QPainter *painter, const QRect &rect, const QColor &colour,
                        double radius = 2, bool broken = false) {
        if (rect.isEmpty()) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, radius > 0 && !broken);
        painter->translate(0.5, 0.5);
        QPen pen(colour, 1);
        if (broken) pen.setDashPattern({2, 2});
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        if (broken) {
            painter->drawRect(QRectF(rect.adjusted(0, 0, -1, -1)));
        } else {
            painter->drawRoundedRect(QRectF(rect.adjusted(0, 0, -1, -1)), radius, radius);
        }
        painter->restore();
    }

    // Where Fusion draws the group frame within the option's rectangle (below
    // the title; the place differs between Qt versions): the part of its
    // drawing that is not transparent. The frame keeps to the rectangle's
    // edges, so its distance from each edge is found once for each height of
    // the title's font, on a small drawing, and rectangles as small as that
    // drawing are looked at whole.
    // Also whether the frame is etched: two lines side by side.
    std::pair<QRect, bool> GroupFrame(const QStyleOption *option) const {
        const QSize probe(kProbeWidth, kProbeHeight + 2 * option->fontMetrics.height());
        const QSize size = option->rect.size();
        if (size.width() <= probe.width() || size.height() <= probe.height()) {
            const auto [drawn, etched] = DrawnPart(option, size);
            return {drawn.translated(option->rect.topLeft()), etched};
        }
        auto found = insets_.find(option->fontMetrics.height());
        if (found == insets_.end()) {
            const auto [drawn, etched] = DrawnPart(option, probe);
            if (drawn.isEmpty()) return {};
            const QMargins insets(drawn.left(), drawn.top(), probe.width() - 1 - drawn.right(),
                                  probe.height() - 1 - drawn.bottom());
            found = insets_.emplace(option->fontMetrics.height(), std::pair(insets, etched)).first;
        }
        return {option->rect.marginsRemoved(found->second.first), found->second.second};
    }

    // The part of the style's group frame, drawn on a rectangle of size at the
    // origin, that is not transparent, and whether the column inside its right
    // edge is drawn too (an etched frame).
    std::pair<QRect, bool> DrawnPart(const QStyleOption *option, const QSize &size) const {
        QImage probe(size, QImage::Format_ARGB32_Premultiplied);
        probe.fill(Qt::transparent);
        {
            QPainter painter(&probe);
            // As the frame's option, whose line widths some styles draw by.
            QStyleOptionFrame moved;
            if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
                moved = *frame;
            } else {
                static_cast<QStyleOption &>(moved) = *option;
            }
            moved.rect = QRect(QPoint(0, 0), size);
            baseStyle()->drawPrimitive(PE_FrameGroupBox, &moved, &painter, nullptr);
        }
        int top = probe.height();
        int bottom = -1;
        int left = probe.width();
        int right = -1;
        for (int y = 0; y < probe.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(probe.constScanLine(y));
            for (int x = 0; x < probe.width(); ++x) {
                if (qAlpha(line[x]) == 0) continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (bottom < 0) return {};
        const bool etched =
            right > left + 1 && qAlpha(probe.pixel(right - 1, (top + bottom) / 2)) != 0;
        return {QRect(QPoint(left, top), QPoint(right, bottom)), etched};
    }

    // The small drawing: wider than the frame's corners, and taller than the
    // title and the corners.
    static constexpr int kProbeWidth = 48;
    static constexpr int kProbeHeight = 48;
    // By the height of the title's font: the frame's insets, and whether it is etched.
    mutable std::map<int, std::pair<QMargins, bool>> insets_;
    mutable std::map<std::pair<QRgb, QRgb>, FrameAndRing> colours_;  // by window and button
};

}  // namespace

double ContrastRatio(const QColor &a, const QColor &b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor AwayFrom(const QColor &background, const QColor &colour, double ratio) {
    if (ContrastRatio(colour, background) >= ratio) return colour;
    // In steps from the colour towards black (white on a dark background).
    const QColor extreme = IsDark(background) ? QColor(Qt::white) : QColor(Qt::black);
    QColor moved = colour;
    for (int step = 1; step <= 40 && ContrastRatio(moved, background) < ratio; ++step) {
        moved = Mix(colour, extreme, step / 40.0);
    }
    return moved;
}

QPalette LegiblePalette(QPalette palette) {
    using Group = QPalette::ColorGroup;
    using Role = QPalette::ColorRole;
    const std::pair<Role, Role> texts[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    for (const Group group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto &[text, background] : texts) {
            palette.setColor(group, text,
                             AwayFrom(palette.color(group, background), palette.color(group, text),
                                      kTextContrast));
        }
        // A selected entry keeps its text colour; its background gives way.
        palette.setColor(group, QPalette::Highlight,
                         AwayFrom(palette.color(group, QPalette::HighlightedText),
                                  palette.color(group, QPalette::Highlight), kSelectionContrast));
    }
    palette.setResolveMask(~QPalette::ResolveMask(0));
    return palette;
}

QColor FrameColour(const QPalette &palette, std::initializer_list<QColor> grounds) {
    // Fusion's outline, darker or lighter as the window and the grounds need.
    std::vector<std::pair<QColor, double>> backgrounds{
        {palette.color(QPalette::Window), kFrameContrast}};
    for (const QColor &ground : grounds) backgrounds.emplace_back(ground, kFrameContrast);
    return AwayFromAll(backgrounds, FusionOutline(palette));
}

namespace {

// What Fusion fills a button or chooser with at its top, and its inner line.
std::vector<QColor> ButtonShading(const QPalette &palette) {
    const QColor top = palette.color(QPalette::Button).lighter(130);
    return {palette.color(QPalette::Button), top, Mix(top, Qt::white, 0.15)};
}

}  // namespace

QColor BorderColour(const QPalette &palette, std::initializer_list<QColor> grounds, bool buttons,
                    double ratio) {
    // Fusion's outline, against the window, the grounds and what fields
    // (buttons) are filled with.
    std::vector<std::pair<QColor, double>> backgrounds{
        {palette.color(QPalette::Window), ratio},
        {palette.color(QPalette::Base), ratio},
        {palette.color(QPalette::Disabled, QPalette::Base), ratio}};
    if (buttons) {
        for (const QColor &shade : ButtonShading(palette)) backgrounds.emplace_back(shade, ratio);
    }
    for (const QColor &ground : grounds) backgrounds.emplace_back(ground, ratio);
    return AwayFromWindow(palette.color(QPalette::Window), backgrounds, FusionOutline(palette));
}

QColor FocusRingColour(const QPalette &palette, std::initializer_list<QColor> grounds) {
    // Fusion's highlighted outline, against every ground a ring may surround
    // or be drawn over: the fill of fields and buttons (inside their
    // border) and the border of lists (on which it is drawn).
    std::vector<std::pair<QColor, double>> backgrounds{
        {palette.color(QPalette::Window), kFocusRingContrast},
        {palette.color(QPalette::Base), kFocusRingContrast},
        {palette.color(QPalette::Button), kFocusRingContrast},
        {FusionOutline(palette), kFrameContrast},
        {BorderColour(palette, grounds), kFrameContrast}};
    for (const QColor &shade : ButtonShading(palette))
        backgrounds.emplace_back(shade, kFrameContrast);
    for (const QColor &ground : grounds) backgrounds.emplace_back(ground, kFrameContrast);
    return AwayFromWindow(palette.color(QPalette::Window), backgrounds,
                          palette.color(QPalette::Highlight).darker(125));
}

void UseLegibleFramesAndFocus() {
    if (dynamic_cast<LegibleStyle *>(QApplication::style()) != nullptr) return;
    QStyle *base = QStyleFactory::create(QApplication::style()->name());
    if (base == nullptr) return;
    QApplication::setStyle(new LegibleStyle(base));
}

LegibleLook::LegibleLook(QWidget *window, std::vector<QWidget *> shownOnly)
    : QObject(window), window_(window), shownOnly_(std::move(shownOnly)) {
    for (QWidget *field : shownOnly_) {
        if (auto *edit = qobject_cast<QLineEdit *>(field)) edit->setReadOnly(true);
        if (auto *memo = qobject_cast<QPlainTextEdit *>(field)) {
            memo->setReadOnly(true);
            // Read line by line with the arrow keys, as screen readers do.
            memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
        field->setEnabled(true);
        field->setFocusPolicy(Qt::StrongFocus);
    }
    window_->installEventFilter(this);
    Apply();
}

bool LegibleLook::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window_ && event->type() == QEvent::ApplicationPaletteChange) Apply();
    return QObject::eventFilter(watched, event);
}

void LegibleLook::Apply() {
    const QPalette palette = LegiblePalette(QApplication::palette(window_));
    window_->setPalette(palette);
    // A style sheet gives its widget a palette of its own, which no longer
    // follows the window's.
    for (QWidget *child : window_->findChildren<QWidget *>()) {
        if (!child->styleSheet().isEmpty()) child->setPalette(palette);
    }
    for (QWidget *field : shownOnly_) {
        QPalette greyed = palette;
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            for (const auto role : {QPalette::Base, QPalette::Text}) {
                greyed.setColor(group, role, palette.color(QPalette::Disabled, role));
            }
        }
        field->setPalette(greyed);
    }
}

}  // namespace qor
