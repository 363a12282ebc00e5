// SPDX-License-Identifier: MIT
// The built-in catalogue against the file it is made from, read here by Qt's own JSON reader:
// every part, in order, with each figure equal to the file's and unset exactly where the file
// has null.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "core/opamp_catalogue.h"

// Both sides are matched by position, so reordering either the catalogue or the file fails the
// test even when the same parts are present.
class TestOpAmpCatalogue : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots and skips them if it fails. An unreadable
    // file, malformed JSON or a missing "parts" key ends in a failure here, not in a comparison
    // against nothing.
    void initTestCase() {
        QFile file(QStringLiteral(SKFILTER_OPAMPS_JSON));
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_parts = QJsonDocument::fromJson(file.readAll()).object().value("parts").toArray();
        QVERIFY(!m_parts.isEmpty());
    }

    void everyPartAsTheFileHasIt() {
        const auto parts = BuiltInOpAmps();
        // A failed QCOMPARE returns from the slot, so the loop below never indexes past the end of
        // m_parts.
        QCOMPARE(qsizetype(parts.size()), m_parts.size());
        for (std::size_t index = 0; index < parts.size(); ++index) {
            const OpAmpPart& part = parts[index];
            const QJsonObject expected = m_parts.at(qsizetype(index)).toObject();
            QCOMPARE(QString::fromUtf8(part.Name.data(), qsizetype(part.Name.size())),
                     expected.value("name").toString());
            const std::pair<const char*, std::optional<double>> figures[] = {
                {"avo", part.Avo},
                {"gbw_hz", part.GainBandwidth},
                {"slew_v_per_s", part.SlewRate},
                {"en_v_per_rthz", part.VoltageNoise},
                {"in_a_per_rthz", part.CurrentNoise},
                {"vos_v", part.OffsetVoltage},
                {"ib_a", part.BiasCurrent},
                {"isc_a", part.OutputCurrent},
                {"ro_ohm", part.OutputResistance},
                {"ccm_f", part.InputCapacitance}};
            for (const auto& [key, value] : figures) {
                const QJsonValue file = expected.value(QLatin1String(key));
                // A key missing from the file reads as undefined, not null, so an unset figure
                // fails here instead of passing as a null.
                QVERIFY2(file.isNull() == !value.has_value(), key);
                if (value) {
                    // QCOMPARE on doubles allows a relative difference of about 1e-12.
                    QCOMPARE(*value, file.toDouble());
                }
            }
            QStringList sources;
            for (const QJsonValue& source : expected.value("sources").toArray()) {
                sources << source.toString();
            }
            // The catalogue keeps the sources as one string, one per line: ["a", "b"] must match
            // "a\nb".
            QCOMPARE(QString::fromUtf8(part.Sources.data(), qsizetype(part.Sources.size())),
                     sources.join('\n'));
            // Compares addresses, so an equal copy fails, as does a second part with the same
            // name.
            QCOMPARE(FindOpAmp(part.Name), &part);
        }
    }

    void unknownNamesAndTheModel() {
        // "TL07" is only the start of "TL072H", found below, so a prefix match would fail here;
        // "tl072" does the same for a prefix match that ignores case.
        QCOMPARE(FindOpAmp("TL07"), nullptr);
        QCOMPARE(FindOpAmp("tl072"), nullptr);
        QCOMPARE(FindOpAmp(""), nullptr);
        const OpAmpPart* part = FindOpAmp("TL072H");
        QVERIFY(part);
        const OpAmpModel model = ModelOf(*part);
        QCOMPARE(model.OutputResistance, part->OutputResistance);
        QCOMPARE(model.InputCapacitance, part->InputCapacitance);
        QCOMPARE(model.VoltageNoise, part->VoltageNoise);
        // The supply and swing stay unset in a model made from a part; the caller has to set both
        // to get a swing limit.
        QVERIFY(!model.Supply && !model.SwingFromRail);
    }

private:
    QJsonArray m_parts;
};

QTEST_GUILESS_MAIN(TestOpAmpCatalogue)
#include "tst_opamp_catalogue.moc"
