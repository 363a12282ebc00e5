// SPDX-License-Identifier: MIT
// The amplifier's figures and the noise settings read from their texts: the window's units
// become SI, empty texts leave figures unset, and each wrong text is refused with its field.

#include <QTest>

#include <string>

#include "core/opamp_settings.h"
#include "tests/support/std_string_testing.h"

namespace {

// R1 and R2 in ohm, C1 and C2 in farad, then Avo, and Fc in hertz. The noise tests give the same
// circuit to ReadNoiseSettings and DefaultNoiseSettings, whose defaults must agree.
const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

// Finds a row by its key, or null, and returns the address of the table's own element. The tests
// compare that address with refusal.row, so the loop variable has to stay a reference: a copy
// would never match and would be gone on return.
const OpAmpParameterRow* RowNamed(const char* key) {
    for (const OpAmpParameterRow& row : OpAmpParameterRows()) {
        if (std::string(row.key) == key) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

// One test body serves many figures: a data row names a key, RowNamed finds the table row, and its
// two pointers to members, text and figure, reach the matching fields of OpAmpParameters and
// OpAmpModel. The readers return a variant with either the settings or a refusal, so each test
// checks which one it holds before std::get, which throws on the wrong one.
class TestOpAmpSettings : public QObject {
    Q_OBJECT

private slots:
    // The part name is not a figure: with it filled in, the model still equals a default one. The
    // way back, from model to texts, is checked too.
    void emptyTextsLeaveTheModelUnset() {
        OpAmpParameters texts;
        texts.partName = "TL072";
        const auto read = ReadOpAmpModel(texts);
        QVERIFY(std::holds_alternative<OpAmpModel>(read));
        QVERIFY(std::get<OpAmpModel>(read) == OpAmpModel{});
        QVERIFY(OpAmpParametersOf(OpAmpModel{}) == OpAmpParameters{});
    }

    // The expected SI figures are written out, so a wrong factor in the table shows: 13 V/us is
    // 13e6 V/s, 2.5 pF is 2.5e-12 F. Zero passes for a noise corner and a minus sign for Vos,
    // though some other figures refuse them.
    void unitsBecomeSi_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("si");
        QTest::newRow("ro, ohm") << "ro"
                                 << "75" << 75.0;
        QTest::newRow("Ccm, pF") << "ccm"
                                 << "2.5" << 2.5e-12;
        QTest::newRow("slew, V/us") << "slew"
                                    << "13" << 13e6;
        QTest::newRow("swing, V") << "swing"
                                  << "1.5" << 1.5;
        QTest::newRow("supply, V") << "alimentazione"
                                   << "15" << 15.0;
        QTest::newRow("Isc, mA") << "isc"
                                 << "40" << 40e-3;
        QTest::newRow("en, nV") << "en"
                                << "18" << 18e-9;
        QTest::newRow("en corner, Hz") << "angolo-en"
                                       << "100" << 100.0;
        QTest::newRow("in, pA") << "in"
                                << "0.01" << 0.01e-12;
        QTest::newRow("in corner, Hz") << "angolo-in"
                                       << "0" << 0.0;
        QTest::newRow("Vos negative, mV") << "vos"
                                          << "-3" << -3e-3;
        QTest::newRow("Ib, nA, exponent") << "ib"
                                          << "2e-2" << 2e-11;
    }
    void unitsBecomeSi() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(double, si);
        const OpAmpParameterRow* row = RowNamed(key.toLatin1().constData());
        QVERIFY(row);
        OpAmpParameters texts;
        // The arrow binds before the .* operator, so this is texts.*(row->text): the field this
        // row describes gets the text and the others stay empty.
        texts.*row->text = text.toStdString();
        const auto read = ReadOpAmpModel(texts);
        QVERIFY(std::holds_alternative<OpAmpModel>(read));
        const OpAmpModel& model = std::get<OpAmpModel>(read);
        // The parentheses are needed, since the call would bind before .* does. QCOMPARE takes
        // doubles as equal within about 1e-12 of their size, which absorbs the rounding of the
        // unit factor.
        QCOMPARE((model.*row->figure).value(), si);
        // Every other figure stays unset, and the texts come back.
        OpAmpModel others = model;
        // With the tested figure cleared the rest must equal a default model, so a text that also
        // lands in a second field is caught.
        others.*row->figure = std::nullopt;
        QVERIFY(others == OpAmpModel{});
        // The returned text is compared as a number, because its spelling may differ from the
        // typed one, such as 0.02 for 2e-2.
        QCOMPARE(std::stod(OpAmpParametersOf(model).*row->text), text.toDouble());
    }

    // outOfRange tells the two reasons apart: a text that is no plain number, such as 18n, and a
    // number the figure does not allow, such as a slew rate of 0.
    void wrongTextsAreRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("outOfRange");
        QTest::newRow("comma") << "ro"
                               << "7,5" << false;
        QTest::newRow("blank after") << "ccm"
                                     << "2 " << false;
        QTest::newRow("unit typed") << "en"
                                    << "18n" << false;
        QTest::newRow("plus sign") << "isc"
                                   << "+40" << false;
        // 1e999 is beyond the largest double and counts as not a number, not as out of range.
        QTest::newRow("infinite") << "ro"
                                  << "1e999" << false;
        QTest::newRow("negative ro") << "ro"
                                     << "-1" << true;
        QTest::newRow("negative noise") << "in"
                                        << "-0.1" << true;
        QTest::newRow("zero slew") << "slew"
                                   << "0" << true;
        QTest::newRow("zero supply") << "alimentazione"
                                     << "0" << true;
    }
    void wrongTextsAreRefused() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, outOfRange);
        const OpAmpParameterRow* row = RowNamed(key.toLatin1().constData());
        OpAmpParameters texts;
        texts.outputResistance = "50"; // a good figure before it does not hide the refusal
        texts.*row->text = text.toStdString();
        const auto read = ReadOpAmpModel(texts);
        QVERIFY(std::holds_alternative<OpAmpRefusal>(read));
        const OpAmpRefusal refusal = std::get<OpAmpRefusal>(read);
        QCOMPARE(refusal.row, row);
        QCOMPARE(refusal.reason,
                 outOfRange ? SettingRefusalReason::OutOfRange : SettingRefusalReason::NotANumber);
        const std::string message = OpAmpRefusalMessage(refusal);
        QVERIFY2(message.starts_with(row->label), message.c_str());
        QVERIFY(message.find(std::string("(") + row->unit + ")") != std::string::npos);
    }

    // A rule between two fields: each text is a good number by itself, but the swing must be
    // strictly less than the supply. 5 against 5 is refused and 4.9 against 5 is read; the refusal
    // names the swing's row, not the supply's.
    void swingMustStayBelowTheSupply() {
        OpAmpParameters texts;
        texts.supply = "5";
        texts.swingFromRail = "5";
        const auto refused = ReadOpAmpModel(texts);
        QVERIFY(std::holds_alternative<OpAmpRefusal>(refused));
        QCOMPARE(std::get<OpAmpRefusal>(refused).row, RowNamed("swing"));
        QCOMPARE(OpAmpRefusalMessage(std::get<OpAmpRefusal>(refused)),
                 std::string("Distanza dell'uscita da ciascuna alimentazione non valida: scrivi "
                             "un numero di 0 o pi\u00F9 e minore dell'alimentazione (V), con il "
                             "punto come separatore decimale, o lascia il campo vuoto."));
        texts.swingFromRail = "4.9";
        QVERIFY(std::holds_alternative<OpAmpModel>(ReadOpAmpModel(texts)));
    }

    // refusedField is the refusal's field as an integer: 0 the temperature, 1 the start, 2 the
    // end. Empty texts for start and end mean the defaults, but an empty temperature is refused as
    // not a number.
    void noiseSettings_data() {
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("refusedField"); // -1: read
        QTest::addColumn<bool>("outOfRange");
        QTest::newRow("defaults") << "25"
                                  << ""
                                  << "" << -1 << false;
        QTest::newRow("from 0 Hz") << "-40"
                                   << "0"
                                   << "1e6" << -1 << false;
        QTest::newRow("no temperature") << ""
                                        << "1"
                                        << "10" << 0 << false;
        QTest::newRow("absolute zero") << "-273.15"
                                       << "1"
                                       << "10" << 0 << true;
        QTest::newRow("too hot") << "1001"
                                 << "1"
                                 << "10" << 0 << true;
        QTest::newRow("negative start") << "25"
                                        << "-1"
                                        << "10" << 1 << true;
        QTest::newRow("start a word") << "25"
                                      << "uno"
                                      << "10" << 1 << false;
        QTest::newRow("end a comma") << "25"
                                     << "1"
                                     << "1,5" << 2 << false;
        QTest::newRow("end at the start") << "25"
                                          << "10"
                                          << "10" << 2 << true;
        // The empty end stands for its default, which is still compared with the start, so 1e9
        // puts the refusal on the end field although nothing was typed there.
        QTest::newRow("start past default end") << "25"
                                                << "1e9"
                                                << "" << 2 << true;
    }
    void noiseSettings() {
        QFETCH(QString, temperature);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, refusedField);
        QFETCH(bool, outOfRange);
        const NoiseSettingTexts texts{temperature.toStdString(), from.toStdString(),
                                      to.toStdString()};
        const auto read = ReadNoiseSettings(texts, kExample);
        if (refusedField < 0) {
            QVERIFY(std::holds_alternative<NoiseSettings>(read));
            const NoiseSettings settings = std::get<NoiseSettings>(read);
            const NoiseSettings defaults = DefaultNoiseSettings(kExample);
            QCOMPARE(settings.TemperatureC, temperature.toDouble());
            QCOMPARE(settings.FromHz, from.isEmpty() ? defaults.FromHz : from.toDouble());
            QCOMPARE(settings.ToHz, to.isEmpty() ? defaults.ToHz : to.toDouble());
            return;
        }
        QVERIFY(std::holds_alternative<NoiseRefusal>(read));
        const NoiseRefusal refusal = std::get<NoiseRefusal>(read);
        // The cast ties the numbers in the data to the order of the enumerators; reordering them
        // means renumbering the rows.
        QCOMPARE(int(refusal.field), refusedField);
        QCOMPARE(refusal.reason,
                 outOfRange ? SettingRefusalReason::OutOfRange : SettingRefusalReason::NotANumber);
        QVERIFY(!NoiseRefusalMessage(refusal).empty());
    }

    // The default texts go through the same reader as typed ones and must give back the default
    // end and temperature, so they have to carry enough digits for QCOMPARE's tolerance.
    void defaultNoiseTextsReadAsTheDefaults() {
        const auto read = ReadNoiseSettings(DefaultNoiseTexts(kExample), kExample);
        QVERIFY(std::holds_alternative<NoiseSettings>(read));
        const NoiseSettings defaults = DefaultNoiseSettings(kExample);
        QCOMPARE(std::get<NoiseSettings>(read).ToHz, defaults.ToHz);
        QCOMPARE(std::get<NoiseSettings>(read).TemperatureC, kDefaultNoiseTemperatureC);
    }
};

QTEST_APPLESS_MAIN(TestOpAmpSettings)
#include "tst_opamp_settings.moc"
