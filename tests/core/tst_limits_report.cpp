// SPDX-License-Identifier: MIT
// The amplifier's limits as tempo reports them: one line per limit that says "entro i limiti",
// names the limit exceeded or what is missing to judge it; the JSON's booleans and nulls.

#include <QTest>

#include <limits>
#include <string>

#include "core/limits_report.h"
#include "core/numeric_text.h"
#include "tests/support/std_string_testing.h"

namespace {

// The first two values are resistances and the next two capacitances. R1 + R2 = 20 kohm turns the
// bias current in dcErrorAndSine into a voltage.
const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

} // namespace

// Each test fills an OpAmpModel, passes it through StepLimitsOf and searches the Italian text and
// the JSON built from that one result, so both outputs are held to the same limits.
class TestLimitsReport : public QObject {
    Q_OBJECT

private slots:
    void linesPerLimit_data() {
        QTest::addColumn<double>("slewVPerUs"); // 0: unset
        QTest::addColumn<double>("supply");
        QTest::addColumn<double>("outputCurrentA");
        QTest::addColumn<std::string>("slewLine");
        QTest::addColumn<std::string>("swingLine");
        QTest::addColumn<std::string>("currentLine");
        QTest::newRow("nothing given") << 0.0 << 0.0 << 0.0 << std::string(": slew rate non dato")
                                       << std::string(": alimentazione o escursione non date")
                                       << std::string(": corrente d'uscita non data");
        // The swing is the supply less the distance kept from the rail: 15 V - 1.5 V = 13.5 V,
        // more than the 1 V step needs.
        QTest::newRow("all within")
            << 13.0 << 15.0 << 0.04 << std::string(": entro i limiti (slew rate 13 V/\u00B5s)")
            << std::string(": entro i limiti (uscita fino a \u00B113.5 V)")
            << std::string(": entro i limiti (corrente d'uscita 40 mA)");
        // Here 2 V - 1.5 V leaves 500 mV, less than the 1 V step.
        QTest::newRow("all exceeded")
            << 0.001 << 2.0 << 1e-5
            << std::string(": ATTENZIONE, supera lo slew rate (0.001 V/\u00B5s)")
            << std::string(": ATTENZIONE, supera l'escursione d'uscita (\u00B1500 mV)")
            << std::string(": ATTENZIONE, supera la corrente d'uscita (10 \u00B5A)");
    }
    void linesPerLimit() {
        QFETCH(double, slewVPerUs);
        QFETCH(double, supply);
        QFETCH(double, outputCurrentA);
        QFETCH(std::string, slewLine);
        QFETCH(std::string, swingLine);
        QFETCH(std::string, currentLine);
        OpAmpModel model;
        // A zero column leaves the model's field untouched, which is how the "non dato" rows reach
        // the report.
        if (slewVPerUs > 0)
            model.SlewRate = slewVPerUs * 1e6;
        if (supply > 0) {
            model.Supply = supply;
            model.SwingFromRail = 1.5;
        }
        if (outputCurrentA > 0)
            model.OutputCurrent = outputCurrentA;
        const StepLimits limits = StepLimitsOf(kExample, model, 1);
        const std::string text = StepLimitsText(limits, model, 1, 1e3);
        QVERIFY2(text.find("Pendenza massima dell'uscita = ") != std::string::npos, text.c_str());
        // The added line feed pins the end of each line, so trailing text after the expected words
        // fails the test.
        for (const std::string& line : {slewLine, swingLine, currentLine})
            QVERIFY2(text.find(line + "\n") != std::string::npos, (line + "\n" + text).c_str());
        const std::string json = StepLimitsJson(limits);
        // Comparing two booleans checks both directions: null must appear when no slew rate was
        // given and must be absent when one was.
        QCOMPARE(json.find("\"entro_slew\": null") != std::string::npos, slewVPerUs == 0);
        QCOMPARE(json.find("\"entro_corrente\": false") != std::string::npos,
                 outputCurrentA == 1e-5);
    }

    void dcErrorAndSine() {
        OpAmpModel model;
        // The offset is negative to show that the sum keeps signs: -1 mV + 2 mV = 1 mV, not 3 mV.
        model.OffsetVoltage = -1e-3;
        model.BiasCurrent = 1e-7; // 100 nA through 20 kohm: 2 mV
        const StepLimits limits = StepLimitsOf(kExample, model, 1);
        // Taking the rest of the JSON from this key also checks that it is the last one, directly
        // before the closing brace.
        QCOMPARE(StepLimitsJson(limits).substr(StepLimitsJson(limits).find("\"errore_dc\"")),
                 "\"errore_dc\": " + ShortestNumber(limits.DcError) + "}");
        const std::string text = StepLimitsText(limits, model, 2, 12345.6);
        QVERIFY(text.find("(Vos + Ib (R1 + R2)) = 1 mV\n") != std::string::npos);
        QVERIFY(text.find("sinusoide di 2 V entro slew rate ed escursione = 12.346 kHz\n") !=
                std::string::npos);
        // NaN as the sine frequency stands for limits that were not given, infinity for a sine
        // that no limit stops.
        QVERIFY(StepLimitsText(limits, model, 2, std::numeric_limits<double>::quiet_NaN())
                    .find("= n.d. (slew rate ed escursione non dati)\n") != std::string::npos);
        QVERIFY(StepLimitsText(limits, model, 2, std::numeric_limits<double>::infinity())
                    .find("= entro i limiti fino a 1 GHz\n") != std::string::npos);
    }
};

QTEST_APPLESS_MAIN(TestLimitsReport)
#include "tst_limits_report.moc"
