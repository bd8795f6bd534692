// A window of the program's size with two empty tab pages, and nothing else.
#include <QApplication>
#include <QTabWidget>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QTabWidget window;
    window.addTab(new QWidget, QStringLiteral("Wegberechnung"));
    window.addTab(new QWidget, QStringLiteral("Burgen"));
    window.setWindowTitle(QStringLiteral("floor_window"));
    window.resize(772, 516);
    window.show();
    return application.exec();
}
