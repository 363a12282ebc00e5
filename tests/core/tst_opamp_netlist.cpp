// SPDX-License-Identifier: MIT
// The netlist the command line writes with the fuller amplifier: without ro and Ccm the
// program's netlist byte for byte, with them the very circuit of the netlist that ngspice is
// checked against.

#include <QTest>

#include <string>

#include "core/opamp_netlist.h"
#include "core/spice_netlist.h"
#include "tests/support/std_string_testing.h"

namespace {

const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

// The lines of a netlist up to its analysis line.
std::string CircuitPart(const std::string& netlist) {
    return netlist.substr(0, netlist.find("\n.ac "));
}

} // namespace

class TestOpAmpNetlist : public QObject {
    Q_OBJECT

private slots:
    void withoutRoAndCcmUnchanged() {
        OpAmpModel model;
        model.OutputResistance = 0;
        model.InputCapacitance = 0;
        model.SlewRate = 1e6;
        model.VoltageNoise = 4e-9;
        QCOMPARE(SpiceNetlist(kExample, model, 1, 1e6, 100), SpiceNetlist(kExample, 1, 1e6, 100));
        QCOMPARE(SpiceNetlist(kExample, OpAmpModel{}, 10, 1e4, 37),
                 SpiceNetlist(kExample, 10, 1e4, 37));
    }

    void withRoAndCcm_data() {
        QTest::addColumn<double>("ro");
        QTest::addColumn<double>("ccm");
        QTest::newRow("ro") << 50.0 << 0.0;
        QTest::newRow("Ccm") << 0.0 << 5e-12;
        QTest::newRow("both") << 75.0 << 2e-12;
    }
    void withRoAndCcm() {
        QFETCH(double, ro);
        QFETCH(double, ccm);
        OpAmpModel model;
        model.OutputResistance = ro;
        model.InputCapacitance = ccm;
        const std::string netlist = SpiceNetlist(kExample, model, 1, 1e6, 100);
        QCOMPARE(CircuitPart(netlist),
                 CircuitPart(SpiceNetlistWritingData(kExample, model, 1, 1e6, 100, "v.data")));
        QCOMPARE(netlist.find("\nRout o out ") != std::string::npos, ro != 0);
        QCOMPARE(netlist.find("\nCcm p 0 ") != std::string::npos, ccm != 0);
        // The same analysis and print lines as the program's netlist, and no data file.
        const std::string plain = SpiceNetlist(kExample, 1, 1e6, 100);
        QCOMPARE(netlist.substr(netlist.find("\n.ac ")), plain.substr(plain.find("\n.ac ")));
    }
};

QTEST_APPLESS_MAIN(TestOpAmpNetlist)
#include "tst_opamp_netlist.moc"
