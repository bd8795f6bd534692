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
    // The lists and the choosers keep a platform font of their own, and take
    // the window's family and size but not its hinting: each control that
    // lacks it is given it.
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->font().hintingPreference() != QFont::PreferVerticalHinting) sharpen(widget);
    }
}
