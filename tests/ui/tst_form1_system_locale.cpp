// SPDX-License-Identifier: MIT
#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "tests/support/form1_fixture.h"

// The program in an Italian environment: QApplication puts the C library into the user's
// locale, whose decimal separator is a comma. Typed numbers must still read with a point,
// and shown numbers must carry the comma.
class Form1SystemLocaleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (std::strcmp(std::localeconv()->decimal_point, ",") != 0)
            QSKIP("the it_IT.UTF-8 locale is not installed");
        QCOMPARE(QLocale().decimalPoint(), QString(","));
    }

    void exampleFlowReadsThePointAndShowsTheComma() {
        Form1Fixture fixture;
        fixture.click("Command1");
        QCOMPARE(fixture.caption("Label13"), QString("225.08E-01"));
        QCOMPARE(fixture.caption("Label19"), QString("112.54E-01"));
        fixture.click("Command7");
        fixture.click("Command6");
        QVERIFY(fixture.messages.empty());
        COMPARE_DOUBLE(fixture.state->C1, 22.508e-9, 1e-15);
        COMPARE_DOUBLE(fixture.state->C2, 11.254e-9, 1e-15);
        COMPARE_DOUBLE(fixture.state->Avo, 200000, 0);
        QCOMPARE(fixture.caption("Label35"), QString("0,71"));
        QCOMPARE(fixture.caption("Label44"), QString("89,96"));
        QCOMPARE(fixture.caption("Label50"), QString("1,0"));
    }

    void suggestedResistanceKeepsTheCommaOnlyInItsLabel() {
        Form1Fixture fixture;
        fixture.setText("Text2", "1.5");
        fixture.click("Command4");
        QCOMPARE(fixture.caption("Label28"), QString("10,0E+03"));
        QCOMPARE(fixture.text("Text4"), QString("10.0E+03"));
    }
};

int main(int argc, char* argv[]) {
    // Before QApplication, which takes the locale from the environment.
    ::setenv("LANG", "it_IT.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_NUMERIC");
    ::unsetenv("LANGUAGE");
    QApplication app(argc, argv);
    Form1SystemLocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1_system_locale.moc"
