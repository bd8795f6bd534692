#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QWidget>

#include "ui/window_font.h"

void LoadWindowFonts() {
    static const bool loaded = [] {
        const QDir fonts(QStringLiteral(":/qor/fonts"));
        for (const QString &file : fonts.entryList(QDir::Files)) {
            QFontDatabase::addApplicationFont(fonts.filePath(file));
        }
        return true;
    }();
    (void)loaded;
}

void SharpenWindowFont(QWidget *window) {
    const auto sharpen = [](QWidget *widget) {
        QFont font = widget->font();
        font.setHintingPreference(QFont::PreferVerticalHinting);
        widget->setFont(font);
    };
    sharpen(window);
    // Lists and choosers take their font from the system's own for item
    // views, which keeps its hinting: they are given it one by one.
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->font().hintingPreference() != QFont::PreferVerticalHinting) sharpen(widget);
    }
}
