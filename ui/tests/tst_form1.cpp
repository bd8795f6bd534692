#include <QtTest>

#include "Unit1.h"

class TestForm1 : public QObject {
    Q_OBJECT
  private slots:
    void constructs() {
        TForm1 form;
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("qor - rarorozozarezurev - v0.4b")));
    }
};

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
