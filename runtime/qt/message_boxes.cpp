#include "runtime/qt/message_boxes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

namespace qor {

namespace {

// A message box that places itself in the middle of the screen once its size
// is known (the size is settled while it is being shown).
class CentredBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent *event) override {
        QMessageBox::showEvent(event);
        QScreen *screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
        if (screen == nullptr) screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) return;
        QRect area = screen->geometry();
        QSize outer = frameGeometry().size();
        move(area.x() + (area.width() - outer.width()) / 2,
             area.y() + (area.height() - outer.height()) / 2);
    }
};

void ShowBox(QWidget *parent, const QString &objectName, QMessageBox::Icon icon,
             const QString &text) {
    CentredBox box(parent);
    box.setObjectName(objectName);
    box.setWindowTitle(ApplicationTitle());
    box.setIcon(icon);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace

QString ApplicationTitleOf(const QString &programPath) {
    QString name = QFileInfo(programPath).fileName();
    qsizetype point = name.indexOf(u'.');
    if (point >= 0) name.truncate(point);
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ApplicationTitle() {
    QString path;
    if (QCoreApplication::instance() != nullptr) {
        path = QCoreApplication::applicationFilePath();
        if (path.isEmpty()) path = QCoreApplication::arguments().value(0);
    }
    if (path.isEmpty()) path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return ApplicationTitleOf(path);
}

QString FailureDisplayText(const QString &message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
    return message;
}

void ShowNotice(QWidget *parent, const QString &text) {
    ShowBox(parent, QStringLiteral("qorNotice"), QMessageBox::NoIcon, text);
}

void ShowFailure(QWidget *parent, const QString &message) {
    ShowBox(parent, QStringLiteral("qorFailure"), QMessageBox::Critical,
            FailureDisplayText(message));
}

}  // namespace qor
