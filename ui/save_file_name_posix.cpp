#include <QFileDialog>

#include "ui/save_file_name.h"

QString AskSaveFileName(QWidget *parent, const QString &title, const QString &suggested,
                        const QStringList &filters, QString *chosen) {
    return QFileDialog::getSaveFileName(parent, title, suggested,
                                        filters.join(QStringLiteral(";;")), chosen);
}
