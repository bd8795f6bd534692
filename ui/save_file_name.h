#pragma once
// The system's dialog that asks for the name of a file to save
// (save_file_name_posix.cpp: Qt's dialog; save_file_name_win32.cpp: the
// Windows dialog, as the program's Qt for Windows has no file dialog).

#include <QString>
#include <QStringList>

class QWidget;

// filters are Qt's "Name (*.ext)" texts; chosen gives the one to start with
// and is set to the one the user chose. An empty name: the user cancelled.
QString AskSaveFileName(QWidget *parent, const QString &title, const QString &suggested,
                        const QStringList &filters, QString *chosen);
