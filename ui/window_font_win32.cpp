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
    QFont font = window->font();
    font.setHintingPreference(QFont::PreferVerticalHinting);
    window->setFont(font);
}
